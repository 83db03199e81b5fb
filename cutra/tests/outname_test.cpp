// Output file names, output folder texts and the automation launch.
#include "outname.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "jobtestsupport.h"
#include "ui/msgbox.h"

using namespace cutratest;

namespace {

// A format passes only with exactly one plain integer conversion. Flags and a small width are
// fine, and a doubled percent counts as literal text, so "100%%_%-3i" passes while "%%" alone does
// not. Length modifiers, a second conversion and a huge width are refused.
TEST(OutName, NumberFormats) {
  struct Case {
    const char* format;
    bool ok;
  };
  for (const Case& c : {Case{"_%02d.ISO", true}, Case{".U%02d", true}, Case{"PRG%03d.NC", true}, Case{"%d", true},
                        Case{"100%%_%-3i", true}, Case{"%x", true}, Case{"", false}, Case{"plain", false},
                        Case{"%s", false}, Case{"%n", false}, Case{"%d%d", false}, Case{"%ld", false},
                        Case{"%99999d", false}, Case{"%", false}, Case{"%%", false}, Case{"a%.2f", false}})
    EXPECT_EQ(OutNameIsNumberFormat(c.format), c.ok) << c.format;
  EXPECT_EQ(OutNameFormatNumber("PRG%03d.NC", 7), "PRG007.NC");
  EXPECT_EQ(OutNameFormatNumber("%s", 7), "%s") << "never given to printf";
}

TEST(OutName, ProposalAndRunNames) {
  std::string extName;
  EXPECT_EQ(OutNameProposal("C:\\DOCS\\SIGN.KXD", "", 0, ".U%02d", 0, &extName), "C:\\DOCS\\SIGN.U00");
  EXPECT_EQ(extName, "SIGN");
  EXPECT_EQ(OutNameProposal("C:\\DOCS\\SIGN.KXD", "", 1, "", 0, &extName), "C:\\DOCS\\");
  // The folder comes from the previous output path and the name from the document: "/srv/out/"
  // plus "sign" plus ".U04". The old name "x.nc" is dropped.
  EXPECT_EQ(OutNameProposal("/home/u/sign.kxd", "/srv/out/x.nc", 0, ".U%02d", 4, nullptr), "/srv/out/sign.U04");
  // A format that fails the number check falls back to the ".U" form with two digits.
  EXPECT_EQ(OutNameProposal("/home/u/sign.kxd", "", 0, "%s", 4, nullptr), "/home/u/sign.U04");

  // With 0 as second argument the extension gives way to ".U" and the base is no format; the
  // number is appended to it later.
  OutNameFiles f = OutNameForFiles("C:\\JOBS\\PLATE.NC", 0, "", "");
  EXPECT_EQ(f.base, "C:\\JOBS\\PLATE.U");
  EXPECT_EQ(f.nameIsFormat, 0);
  EXPECT_EQ(f.folderText, "C:\\JOBS\\PLATE");
  // With 1 the base is itself a number format, built from folder, name and pattern. An empty
  // pattern gives "_%02d.ISO".
  f = OutNameForFiles("C:\\DOCS\\", 1, "SIGN", "");
  EXPECT_EQ(OutNameFormatNumber(f.base, 1), "C:\\DOCS\\SIGN_01.ISO");
  EXPECT_EQ(f.folderText, "C:\\DOCS\\SIGN");
  f = OutNameForFiles("/a/100%/", 1, "x%s", "-%d");
  EXPECT_EQ(OutNameFormatNumber(f.base, 2), "/a/100%/x%s-2") << "percent signs of names stay literal";
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  // The refused pattern costs one message box, then the same default as for an empty pattern
  // applies.
  f = OutNameForFiles("/a/", 1, "J", "%s.nc");
  EXPECT_EQ(OutNameFormatNumber(f.base, 3), "/a/J_03.ISO");
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST(OutName, PortFolderTexts) {
  EXPECT_EQ(OutNameForPort(1, "q"), "ON_PORT");
  EXPECT_EQ(OutNameForPort(2, "COM1"), "COM1");
  // A leading dot does not start an extension, so the text is kept whole, whereas "out.prn" is cut
  // to "out".
  EXPECT_EQ(OutNameForPort(2, ".x"), ".x");
  EXPECT_EQ(OutNameForPort(2, "out.prn"), "out");
  EXPECT_EQ(OutNameForPort(2, ""), "ON_FILE_PORT");
}

TEST(OutName, LaunchArguments) {
  using V = std::vector<std::string>;
  EXPECT_EQ(OutNameLaunchArguments("notepad.exe", "%s.txt", "C:\\DOCS\\SIGN"), (V{"notepad.exe", "C:\\DOCS\\SIGN.txt"}));
  // Quotes group words into one argument. The file name replaces only the first "%s" and is not
  // split at its own space, so "a b;c" arrives as one argument.
  EXPECT_EQ(OutNameLaunchArguments("send", "-p \"two words\" %s %s", "a b;c"), (V{"send", "-p", "two words", "a b;c", "%s"}));
  EXPECT_EQ(OutNameLaunchArguments("x", "", "f"), (V{"x"}));
}

TEST(OutName, LaunchRules) {
  qv::ui::EnsureApplication();
  TempDir dir;
  const std::string machine = dir.File("m.mah");
  qv::ui::MessageBoxRecorder boxes;
  // Exec 0, or a command of two characters: nothing, no message.
  WriteText(machine, "[AUTOMATION]\r\nExec=0\r\nCommand=touch\r\nPPmessage=1\r\n");
  EXPECT_FALSE(OutNameAutomationLaunch(machine.c_str(), "x"));
  WriteText(machine, "[AUTOMATION]\r\nExec=1\r\nCommand=ab\r\nPPmessage=1\r\n");
  EXPECT_FALSE(OutNameAutomationLaunch(machine.c_str(), "x"));
  EXPECT_EQ(boxes.Count(), 0u);
  // A program already running (a window of that class and title): nothing starts.
  QWidget running;
  // The object name plays the window class that Check0 is compared with, and the title answers
  // Check1.
  running.setObjectName("SenderWnd");
  running.setWindowTitle("Sender");
  WriteText(machine, "[AUTOMATION]\r\nExec=1\r\nCommand=touch\r\nParameters=%s.t\r\nPPmessage=1\r\nCheck0=SenderWnd\r\n"
                     "Check1=Sender\r\n");
  EXPECT_FALSE(OutNameAutomationLaunch(machine.c_str(), dir.File("r")));
  // This must stop the test on a mismatch, since both recorded calls are indexed next.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Calls()[0].text, "SenderWnd Sender");
  EXPECT_EQ(boxes.Calls()[1].text, "touch " + dir.File("r") + ".t is running");
  // Not running: "Launch : ..." and the program starts.
  boxes.Clear();
  // The widget from the previous step still exists, so only the different class in Check0 lets the
  // launch go ahead.
  WriteText(machine, "[AUTOMATION]\r\nExec=1\r\nCommand=touch\r\nParameters=%s.t\r\nPPmessage=1\r\nCheck0=OtherWnd\r\n");
  EXPECT_TRUE(OutNameAutomationLaunch(machine.c_str(), dir.File("r")));
  EXPECT_EQ(boxes.Last().text, "Launch : touch " + dir.File("r") + ".t");
  // A program that cannot be started: no message, no success.
  boxes.Clear();
  WriteText(machine, "[AUTOMATION]\r\nExec=1\r\nCommand=/nonexistent/prog\r\n");
  EXPECT_FALSE(OutNameAutomationLaunch(machine.c_str(), "x"));
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
