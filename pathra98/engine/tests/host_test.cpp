// The host layer: settings, run control, the message log and its saving, error texts, the
// allocator's unwinding, temporary files and live drawing.
#include <cmath>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "kxtest.h"
#include "win/tests/fulldisk.h"
#include "win/tempfile.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

namespace {

const double kPi = 3.14159265358979323846;

struct FakeInput {
  int presses = 0;  // queries still answered "pressed"
  int flushes = 0;
  int beeps = 0;
};

// The lambdas capture nothing and reach the fake through the context argument. The result
// therefore points at f, which must outlive its use by the engine.
T_stKxInput InputOf(FakeInput* f) {
  T_stKxInput in;
  in.context = f;
  in.escapePressed = [](void* c) {
    FakeInput* f = static_cast<FakeInput*>(c);
    // Each query uses up one press, so presses = 2 answers 1, 1, then 0, like a key queue being
    // drained.
    if (f->presses > 0) {
      --f->presses;
      return 1;
    }
    return 0;
  };
  in.flushKeyboard = [](void* c) { ++static_cast<FakeInput*>(c)->flushes; };
  in.beep = [](void* c) { ++static_cast<FakeInput*>(c)->beeps; };
  return in;
}

struct Recorder {
  std::vector<std::string> calls;
};

// Turns each callback into one line of text, so a test can compare a whole drawing, order
// included, with a list of strings. Coordinates are truncated to int and z is dropped, so use
// whole-number coordinates in tests.
T_stKxProgressView ViewOf(Recorder* r) {
  T_stKxProgressView v = {};
  v.context = r;
  v.setPen = [](void* c, int pen) { static_cast<Recorder*>(c)->calls.push_back("pen " + std::to_string(pen)); };
  v.moveTo = [](void* c, double x, double y, double) {
    static_cast<Recorder*>(c)->calls.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  v.lineTo = [](void* c, double x, double y, double) {
    static_cast<Recorder*>(c)->calls.push_back("line " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  v.arcTo = [](void* c, double x, double y, double, double, double, int dir) {
    static_cast<Recorder*>(c)->calls.push_back("arc " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                                               " " + std::to_string(dir));
  };
  return v;
}

}  // namespace

class HostTest : public kxtest::KernelTest {};

TEST_F(HostTest, FactorIsClampedAndLengthsScaled) {
  T_stEpsilon e = g_kxEps;
  e.Eps6 = 0.01;
  e.Eps11 = 0.001;
  e.Eps0 = 1e-10;
  // The factor 0.0 is raised to 0.01. Eps6 is divided by it (0.01 / 0.01 = 1), Eps11 is multiplied
  // by it (0.001 * 0.01 = 0.00001) and Eps0 is left as given.
  kx_init_epsilon(&e, 0.0);  // below 0.01
  EXPECT_DOUBLE_EQ(g_kxEps.Eps6, 1.0);
  EXPECT_DOUBLE_EQ(g_kxEps.Eps11, 0.00001);
  EXPECT_EQ(g_kxEps.Eps0, 1e-10);
  // Lowered to 100, so Eps6 becomes 0.01 / 100 = 0.0001.
  kx_init_epsilon(&e, 1000.0);  // above 100
  EXPECT_DOUBLE_EQ(g_kxEps.Eps6, 0.0001);
  // A negative factor lands on the lower bound too; its sign is not simply dropped, which would
  // give 0.01 / 5.
  kx_init_epsilon(&e, -5.0);
  EXPECT_DOUBLE_EQ(g_kxEps.Eps6, 1.0);

  T_stCalcul c = {};
  c.pps = 0.2;
  c.fld = 0.05;
  c.atir = 2.0;
  c.tapmin = 0.392699;
  c.tapmax = 2.748893;
  c.tap = 5;
  c.r2d = 0;
  c.op0 = 17;
  c.va1 = 0.5;
  // With factor 2 the length pps is halved to 0.1, and the chord limit below is built from that
  // scaled value. The angle tapmin is not scaled but taken from a full turn, and tap = 5 comes
  // back as 1.
  kx_init_calc(&c, 2.0);
  EXPECT_DOUBLE_EQ(g_kxCalc.pps, 0.1);
  EXPECT_DOUBLE_EQ(g_kxCalc.tapmin, 2 * kPi - 0.392699);
  EXPECT_EQ(g_kxCalc.tap, 1);
  EXPECT_EQ(g_kxCalc.r2d, 0);
  double chord, minChord, maxChord, tol;
  kx_chord_params(&chord, &minChord, &maxChord, &tol);
  EXPECT_DOUBLE_EQ(maxChord, 3 * 0.1);  // va1 below 1: three chords
  EXPECT_EQ(kx_pass_count(3), 3);       // flag 0x10 set
  // 17 is 0x11, so 1 clears just the 0x10 bit; the pass count is then 1 whatever was asked for, 0
  // included.
  c.op0 = 1;
  kx_init_calc(&c, 1.0);
  EXPECT_EQ(kx_pass_count(3), 1);
  EXPECT_EQ(kx_pass_count(0), 1);
}

// Out-of-range values fall back to a default instead of keeping the previous setting. The defaults
// differ: 0 for sorting, 1 for welding, which is why a weld type of 0 is set last to show that it
// is stored.
TEST_F(HostTest, SortAndWeldTypes) {
  kx_set_sort_type(5);
  EXPECT_EQ(kx_get_sort_type(), 0);
  kx_set_sort_type(3);
  EXPECT_EQ(kx_get_sort_type(), 3);
  kx_set_weld_type(-7);
  EXPECT_EQ(kx_get_weld_type(), 1);
  kx_set_weld_type(0);
  EXPECT_EQ(kx_get_weld_type(), 0);
}

TEST_F(HostTest, EscapeBeforeTheRunDoesNotStopIt) {
  FakeInput input;
  const T_stKxInput in = InputOf(&input);
  kx_set_input(&in);
  // The fake's flush only counts, so kx_begin_run has to use up both presses by asking. If it
  // asked once, the second press would stop the new run.
  input.presses = 2;  // pressed before the run
  kx_begin_run();
  EXPECT_EQ(kx_test_break(), 0);
  input.presses = 1;  // pressed during the run
  EXPECT_EQ(kx_test_break(), 1);
  EXPECT_EQ(input.beeps, 1);
  EXPECT_EQ(input.flushes, 1);
  EXPECT_EQ(kx_test_break(), 1);  // sticky, without a second beep
  EXPECT_EQ(input.beeps, 1);
  // The sticky break belongs to one run; starting another clears it.
  kx_begin_run();
  EXPECT_EQ(kx_test_break(), 0);
  // The installed callbacks point at the local input, so they are withdrawn before it goes out of
  // scope.
  kx_set_input(nullptr);
}

TEST_F(HostTest, MessagesAndErrorsInTheLog) {
  kx_set_logging(0);
  kx_message("hidden %d", 1);
  EXPECT_EQ(kx_message_count(), 0);
  EXPECT_STREQ(kx_messages(), "");
  kx_set_logging(1);
  kx_message("value %.2f", 1.5);
  // An error text is itself a format: the file name fills the %s in text 12. Errors and messages
  // share one log but are counted separately.
  kx_error(kx_error_text(12), "a.kxv");
  EXPECT_EQ(kx_message_count(), 1);
  EXPECT_EQ(kx_error_count(), 1);
  EXPECT_STREQ(kx_messages(), "\r\n Mess  : value 1.50\r\n Error : <012> I can't open [a.kxv]");
  // A message longer than the formatting buffer is cut, not overrun.
  const std::string big(5000, 'z');
  kx_error("%s", big.c_str());
  // The limit is for the whole log, so it covers the two earlier entries as well as the cut one.
  EXPECT_LT(std::strlen(kx_messages()), 700u);
  kx_begin_run();
  EXPECT_EQ(kx_error_count(), 0);
  EXPECT_STREQ(kx_messages(), "");
}

TEST_F(HostTest, ErrorTexts) {
  EXPECT_STREQ(kx_error_text(0), "<000> Drilling point is bigger than aproach !");
  EXPECT_STREQ(kx_error_text(41), "<041> [%d] Unknown data in [%s]");
  // Number 3 has an entry without words and gives its bare prefix, while 87 and -1 have no entry
  // and give the generic line.
  EXPECT_STREQ(kx_error_text(3), "<003> ");
  EXPECT_STREQ(kx_error_text(87), " PathraErr is [87] ");
  EXPECT_STREQ(kx_error_text(-1), " PathraErr is [-1] ");
  // The pointer is kept across the next call on purpose: its contents change from text 46 to text
  // 59. A caller that needs two texts must copy the first.
  const char* first = kx_error_text(46);
  kx_error_text(59);
  EXPECT_STREQ(first, "<059> [%s] is too small");  // one shared buffer

  // Translatable entries come from the plug-in's string table when it holds them.
  qv::ui::StringTable us;
  // The string id is 35002 plus the error number. Error 41 gets an entry here although it is not
  // translatable, to show that the built-in text still wins.
  us.Set(35002, "Drilling point is bigger than aproach");
  us.Set(35002 + 41, "must not be used");
  qv::ui::RegisterModuleStrings("KXTEST", us, qv::ui::StringTable());
  {
    // Lookup goes through the module in scope. The block closes the scope before the module's
    // strings are unregistered.
    qv::ui::ModuleScope scope("KXTEST");
    EXPECT_STREQ(kx_error_text(0), "Drilling point is bigger than aproach");
    EXPECT_STREQ(kx_error_text(41), "<041> [%d] Unknown data in [%s]");
    EXPECT_STREQ(kx_error_text(18), "<018> [%s] Nothing to do !");
  }
  qv::ui::UnregisterModuleStrings("KXTEST");

  // The plug-in's installed table (module word PATHRA98) gives the texts of its resources.
  ASSERT_TRUE(qv::ui::LoadModuleStrings(QV_TEST_ROOT, "PATHRA98", "US"));
  {
    qv::ui::ModuleScope scope("PATHRA98");
    EXPECT_STREQ(kx_error_text(0), "Drilling point is bigger than aproach");
    EXPECT_STREQ(kx_error_text(18), "[%s] Nothing to do !");
    EXPECT_STREQ(kx_error_text(17), "<017> [%s] Disk full !");  // not translated: the built-in text
    char text[128];
    // kx_load_string takes the resource id itself, not an error number.
    ASSERT_EQ(kx_load_string(35026, text, sizeof text), 1);
    EXPECT_STREQ(text, "Do you want to save in :");
  }
  qv::ui::UnregisterModuleStrings("PATHRA98");
}

TEST_F(HostTest, SavingTheLogAsksAndAppends) {
  kxtest::ScratchFolder dir;
  // The test does not create this folder, so the modes checked below, 0700 for it and 0600 for the
  // log file, are those the engine chose.
  kx_set_log_folder(dir.File("state").c_str());
  char path[KX_PATH_SIZE];
  ASSERT_EQ(kx_log_file_path(path, sizeof path), 1);
  EXPECT_EQ(std::string(path), dir.File("state") + "/KxMessage.txt");

  qv::ui::MessageBoxRecorder boxes;
  kx_save_messages();  // an empty log asks nothing
  EXPECT_EQ(boxes.Count(), 0u);

  kx_error("first");
  boxes.Answer(IDYES);
  kx_save_messages();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("\r\n Error : first\r\n\r\n Save in : "), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(dir.File("state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(path, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A file above 48000 bytes: No keeps it and appends.
  {
    std::ofstream big(path, std::ios::binary | std::ios::trunc);
    big << std::string(50000, 'a');
  }
  // Answers are used in order: the first agrees to save, the second refuses to empty the large
  // file.
  boxes.Answer(IDYES);
  boxes.Answer(IDNO);
  // Nothing new was logged since the first save, yet the question comes again: saving leaves the
  // log in memory.
  kx_save_messages();
  ASSERT_EQ(boxes.Count(), 3u);
  EXPECT_NE(boxes.Last().text.find("is greater than 48000"), std::string::npos);
  ASSERT_EQ(::stat(path, &st), 0);
  EXPECT_GT(st.st_size, 50000);
  // Yes empties it first.
  boxes.Answer(IDYES);
  // The second Yes empties the file, so just the short log entry remains, well under 200 bytes.
  boxes.Answer(IDYES);
  kx_save_messages();
  ASSERT_EQ(::stat(path, &st), 0);
  EXPECT_LT(st.st_size, 200);
  kx_set_log_folder(nullptr);
}

TEST_F(HostTest, TemporaryFilesAreNamedByWhatTheyHoldInTheMessagesShown) {
  const std::string tmp = qv::TempFolder() + "/";
  struct Case {
    std::string log, shown;
  };
  // Only a name lying directly in the temporary folder is replaced, chosen by its prefix (Theo or
  // RLV). The brackets and the text around them stay, line breaks included.
  const Case cases[] = {
      {"<046> No data in [" + tmp + "TheoAb12Cd]", "<046> No data in [the geometry of the selection]"},
      {"Error [-1] while reading [" + tmp + "RLVx9y8z7]", "Error [-1] while reading [a work file of the computation]"},
      // A drawing saved in a folder of the temporary folder is named as it is.
      {"Milling on [" + tmp + "plates/relief1.000]", "Milling on [" + tmp + "plates/relief1.000]"},
      {"On [/home/u/relief1.000] with [" + tmp + "TheoQ]\r\n next",
       "On [/home/u/relief1.000] with [the geometry of the selection]\r\n next"},
  };
  for (const Case& c : cases) EXPECT_EQ(kx_messages_for_user(c.log), c.shown) << c.log;

  kxtest::ScratchFolder dir;
  kx_set_log_folder(dir.File("state").c_str());
  qv::ui::MessageBoxRecorder boxes;
  kx_error("<046> No data in [%s]", (tmp + "TheoAb12Cd").c_str());
  boxes.Answer(IDNO);
  kx_save_messages();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.find("Theo"), std::string::npos) << boxes.Last().text;
  EXPECT_NE(boxes.Last().text.find("No data in [the geometry of the selection]"), std::string::npos);
  kx_clear_messages();
  kx_set_log_folder(nullptr);
}

TEST_F(HostTest, OutOfMemoryUnwindsTheComputation) {
  struct Args {
    int built = 0;
  } args;
  auto body = [](void* p) -> int {
    Args* a = static_cast<Args*>(p);
    T_stContour tree;
    contour_init(&tree);
    // Declared after contour_init, so the guard always refers to an initialised tree.
    const ContourUnwindGuard guard(&tree);  // the squares built so far go back when it unwinds
    for (int i = 0; i < 1000; ++i) {
      kxtest::Square(&tree, i, 0, i + 0.5, 0.5);
      ++a->built;
    }
    contour_free_descendants(&tree);
    return 1;
  };
  // Taken before the run, so records held elsewhere, such as the fixture's root, cancel out in the
  // comparison.
  const T_stKxRecordCounts before = kx_record_counts();
  kxv_fail_after(50);
  EXPECT_EQ(kx_run_guarded(body, &args), -1);
  // Failure is switched off at once, or the second run further down would fail as well.
  kxv_fail_after(-1);
  // The counter lives outside the body, so it survives the unwinding and shows that the loop
  // stopped part-way.
  EXPECT_LT(args.built, 1000);
  const T_stKxRecordCounts after = kx_record_counts();
  EXPECT_EQ(after.elements, before.elements);
  EXPECT_EQ(after.contours, before.contours);
  EXPECT_NE(std::string(kx_messages()).find(" : No more memory..."), std::string::npos);
  EXPECT_EQ(kx_test_break(), 1);  // the run is over
  // Running out of memory also sets the break, so a new run must begin before the same body can be
  // tried again to its end.
  kx_begin_run();
  args.built = 0;
  EXPECT_EQ(kx_run_guarded(body, &args), 1);
  EXPECT_EQ(args.built, 1000);
}

TEST_F(HostTest, TemporaryFilesAndPaths) {
  kxtest::ScratchFolder dir;
  const std::string input = dir.File("input.kxv");
  kxtest::WriteFile(input, {});
  char name[KX_PATH_SIZE];
  ASSERT_EQ(kx_temp_file_beside(name, input.c_str(), "VECTOR"), 1);
  EXPECT_EQ(std::string(name).rfind(dir.Path() + "/VEC", 0), 0u);
  struct stat st;
  // The file already exists when its name is returned, created for its owner alone.
  ASSERT_EQ(::stat(name, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No folder is passed here, so the file is deleted by name instead of being left to the scratch
  // folder's cleanup.
  ASSERT_EQ(kx_temp_file_name(name, "MIV"), 1);
  ::unlink(name);
  EXPECT_EQ(kx_same_path(input.c_str(), (dir.Path() + "/./input.kxv").c_str()), 1);
  // The dot in the folder b.c must not be taken for the start of the extension. The next call has
  // no extension to replace and passes one with its own dot, which must not be doubled.
  EXPECT_EQ(kx_change_extension(name, "/a/b.c/file.kxv", "PZZ"), 1);
  EXPECT_STREQ(name, "/a/b.c/file.PZZ");
  EXPECT_EQ(kx_change_extension(name, "/a/b.c/file", ".PZZ"), 1);
  EXPECT_STREQ(name, "/a/b.c/file.PZZ");
}

// A toolpath file put in place of another from a temporary file of another file system (its bytes
// are copied across) on a disk that cannot take them: the old file stays whole, and nothing is
// left beside it.
TEST_F(HostTest, ReplacingAFileOnAFullDiskKeepsTheOldOne) {
  kxtest::ScratchFolder dir, elsewhere;
  const std::string target = dir.File("plate.kxv");
  const std::string source = elsewhere.File("computed.kxv");
  const std::string old = "old toolpath file";
  std::string how;
  // The first lambda prepares the files, the second does the replacement and returns what went
  // wrong as text, so an empty string means success.
  const std::string outcome = qv::test::WithFullDisk(
      dir.Path(), 8192,
      [&] {
        // The unnamed streams close at the end of their statements, so both files are complete
        // before the replacement starts.
        std::ofstream(target, std::ios::binary) << old;
        std::ofstream(source, std::ios::binary) << std::string(1 << 20, 'k');
      },
      [&](bool ownFileSystem) -> std::string {
        // Without a file system of its own the folder shares the temporary file's: the file is
        // renamed into place, and no bytes are copied.
        if (!ownFileSystem) return std::string();
        std::string wrong;
        if (kx_replace_file(source.c_str(), target.c_str()) != 0) wrong += "reported done; ";
        std::ifstream in(target, std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(in), {}) != old) wrong += "the old file changed; ";
        // A partly copied temporary file would show up as a second entry here.
        if (qv::test::FolderEntries(dir.Path()) != std::vector<std::string>{"plate.kxv"}) wrong += "a file left beside it; ";
        return wrong;
      },
      &how);
  EXPECT_EQ(outcome, "") << "full disk by " << how;
  // Without its own file system the check above returned an empty string without trying anything,
  // so the test is reported as skipped, not passed.
  if (how != "file system") GTEST_SKIP() << "no file system of its own can be mounted here";
}

TEST_F(HostTest, LiveDrawingOfContoursAndRecords) {
  Recorder rec;
  const T_stKxProgressView view = ViewOf(&rec);
  kx_draw_contour(kxtest::Square(&root, 0, 0, 1, 1));  // no view: nothing happens
  kx_set_progress_view(&view);
  T_stContour* sq = kxtest::Square(&root, 0, 0, 2, 2);
  kx_draw_contour(sq);
  // The ring has no start element and its first stored point is (2,0). The pen therefore moves to
  // the last point, (0,0), and then draws a line to each point in turn, which closes the square.
  const std::vector<std::string> expected = {"pen 8", "move 0,0", "line 2,0", "line 2,2", "line 0,2", "line 0,0"};
  EXPECT_EQ(rec.calls, expected);
  rec.calls.clear();
  sq->tag = -1;  // an auxiliary frame is never drawn
  kx_draw_contour(sq);
  EXPECT_TRUE(rec.calls.empty());
  T_stKxvRecord r = kxtest::Rec(2, 5, 6, 0, 1, 1);
  kx_draw_record(&r);
  // A start record is drawn as a line from the current position, with pen 12, not as a move; the
  // clockwise arc before it used pen 13 and direction -1.
  r = kxtest::Rec(0, 7, 8, 0);
  kx_draw_record(&r);
  const std::vector<std::string> records = {"pen 13", "arc 5,6 -1", "pen 12", "line 7,8"};
  EXPECT_EQ(rec.calls, records);
  kx_set_progress_view(nullptr);
}
