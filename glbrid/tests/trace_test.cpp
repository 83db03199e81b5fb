// The vertex trace: only CDGL's glVertex3f, only into a folder the caller names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "glbrid.h"
#include "glbridtestenv.h"

namespace {

// Returns a marker when the file cannot be opened, so a missing trace does not compare equal to an
// empty one.
QByteArray TraceTestRead(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Gives each test a fresh temporary folder for the trace. The trace folder itself is set by a free
// function, not on an object, so TearDown resets it even when a test stops early.
class GlbridTraceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlbridDisplayReady());
    ASSERT_TRUE(m_dir.isValid());
    m_host = std::make_unique<GlbridHost>();
    cdgl = GlbridNew<IOpenGL>(&CreateStdCDGL, IID_IOpenGL);
    csgl = GlbridNew<IOpenGL>(&CreateStdCSGL, IID_IOpenGL);
    ASSERT_TRUE(cdgl && csgl);
  }
  void TearDown() override {
    GlbridSetTraceFolder(nullptr);
    if (cdgl) cdgl->Release();
    if (csgl) csgl->Release();
  }
  QString TracePath() const { return m_dir.filePath("teapot.dat"); }

  QTemporaryDir m_dir;
  std::unique_ptr<GlbridHost> m_host;
  IOpenGL* cdgl = nullptr;
  IOpenGL* csgl = nullptr;
};

TEST_F(GlbridTraceTest, EachCdglVertex3fWritesOneLine) {
  {
    // The inner scope closes the file, so its text is on disk before tracing begins.
    QFile earlier(TracePath());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier trace that is replaced\n");
  }
  GlbridSetTraceFolder(QFile::encodeName(m_dir.path()).constData());
  cdgl->glBegin(GL_POINTS);
  cdgl->glVertex3f(1, -0.5f, 1000);
  // The values 7, 8 and 9 belong to calls that must leave no line, so a stray line would show
  // which call wrote it.
  cdgl->glVertex3d(7, 7, 7);
  const GLfloat v[3] = {8, 8, 8};
  cdgl->glVertex3fv(v);
  csgl->glVertex3f(9, 9, 9);
  cdgl->glVertex3f(0, 0, 0);
  cdgl->glVertex3f(-12.5f, 2.5f, 100);
  cdgl->glEnd();
  GlbridSetTraceFolder(nullptr);  // closes the trace
  // Numbers have two decimals, are padded to six characters and follow a space. Longer ones run
  // over: 1000.00 takes seven.
  EXPECT_EQ(TraceTestRead(TracePath()),
            QByteArray("v =   1.00  -0.50 1000.00\n"
                       "v =   0.00   0.00   0.00\n"
                       "v = -12.50   2.50 100.00\n"));
}

TEST_F(GlbridTraceTest, NoFolderMeansNoTrace) {
  const QString before = QDir::currentPath();
  // A file opened by bare name would land in the current folder, so that is moved to where the
  // check looks.
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  GlbridSetTraceFolder(nullptr);
  cdgl->glBegin(GL_POINTS);
  cdgl->glVertex3f(1, 2, 3);
  cdgl->glEnd();
  QDir::setCurrent(before);
  EXPECT_FALSE(QFile::exists(TracePath()));
}

TEST_F(GlbridTraceTest, AFolderThatCannotBeOpenedIsTriedAgain) {
  const QString folder = m_dir.filePath("later");
  // The folder is missing here and at the first vertex, yet the second vertex is traced: opening
  // is attempted when a vertex arrives. The first vertex is not kept for later.
  GlbridSetTraceFolder(QFile::encodeName(folder).constData());
  cdgl->glBegin(GL_POINTS);
  cdgl->glVertex3f(1, 1, 1);  // the folder does not exist yet: nothing written, still drawn
  ASSERT_TRUE(QDir().mkpath(folder));
  cdgl->glVertex3f(2, 2, 2);
  cdgl->glEnd();
  GlbridSetTraceFolder(nullptr);
  EXPECT_EQ(TraceTestRead(folder + "/teapot.dat"), QByteArray("v =   2.00   2.00   2.00\n"));
}

}  // namespace

namespace {

// The environment's folder counts only while no folder was named by a call, so the check runs in
// a fresh copy of the program.
TEST(GlbridTraceEnvironmentTest, TheEnvironmentNamesTheFolder) {
  // The copy runs this body again from the start: it takes the folder the original made.
  const char* inherited = std::getenv("GLBRID_TRACE_TEST_FOLDER");
  // Stays empty in the copy, so only the original creates the folder and removes it when the body
  // ends.
  std::optional<QTemporaryDir> dir;
  if (!inherited) {
    dir.emplace();
    ASSERT_TRUE(dir->isValid());
  }
  const QByteArray folder = inherited ? QByteArray(inherited) : QFile::encodeName(dir->path());
  // Must be set before the copy starts, since it inherits the environment.
  setenv("GLBRID_TRACE_TEST_FOLDER", folder.constData(), 1);
  // This style runs the program afresh instead of only forking, so no earlier call has named a
  // folder there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The trace is closed explicitly, because _Exit runs no destructors and need not flush open
  // streams. GLBRID_TRACE_FOLDER is set only in the copy.
  EXPECT_EXIT(
      {
        setenv("GLBRID_TRACE_FOLDER", folder.constData(), 1);
        IOpenGL* gl = GlbridNew<IOpenGL>(&CreateStdCDGL, IID_IOpenGL);
        gl->glVertex3f(4, 5, 6);
        gl->Release();
        GlbridSetTraceFolder(nullptr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
  unsetenv("GLBRID_TRACE_TEST_FOLDER");
  EXPECT_EQ(TraceTestRead(QFile::decodeName(folder) + "/teapot.dat"), QByteArray("v =   4.00   5.00   6.00\n"));
}

}  // namespace
