// The import library's clipboard entry: the module of a format type code run, its layers on the
// clipboard as "ScrivaneZone" (the layer list the program reads from the file entries).
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <filesystem>
#include <fstream>
#include <memory>

#include "apiimpkx.h"
#include "cam/exchange.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/draftaapp.h"
#include "shell/tests/shelltestroot.h"
#include "ui/app.h"
#include "ui/msgbox.h"

struct QvModule;
extern "C" int Import(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source, CTravail* work,
                      void* option);

namespace fs = std::filesystem;

TEST(IngraClipboardTest, LayersOfTheBuildGoToTheClipboard) {
  qv::ui::EnsureApplication();
  ShellTestRoot root;
  fs::create_directories(root.file("bin"));
  fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", root.file("bin/libIngra.so"));
  qv::ui::MessageBoxRecorder boxes;
  const std::string source = root.file("part.dxf");
  std::ofstream(source) << "collection 0\nsegment 0 0 5 0\n";
  int32_t code = 2;
  // No module yet: said, and nothing on the clipboard.
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(Import(nullptr, nullptr, 101, source.c_str(), nullptr, &code), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("DXF2DIN.DLL"), std::string::npos);
  fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/IngraTestFormat.so", root.file("bin/DXF2DIN.so"));
  int32_t unknown = 3;
  EXPECT_EQ(Import(nullptr, nullptr, 101, source.c_str(), nullptr, &unknown), 0);
  ASSERT_EQ(Import(nullptr, nullptr, 101, source.c_str(), nullptr, &code), 1);
  EXPECT_EQ(boxes.Count(), 1u);
  const QByteArray block =
      QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat));
  // The layers as the program reads a layer list (the program's Paste takes objects, not layers).
  const std::string copy = root.file("block");
  std::ofstream(copy, std::ios::binary).write(block.constData(), block.size());
  CObList layers;
  ASSERT_TRUE(exchange::ReadImportedLayers(copy.c_str(), layers));
  ASSERT_EQ(layers.GetCount(), 1);
  EXPECT_EQ(static_cast<CCalque*>(layers.GetHead())->GetChildCount(), 1);
  for (POSITION pos = layers.GetHeadPosition(); pos;) delete layers.GetNext(pos);
  // The caller's work object receives the layer and stays the caller's.
  CTravail work;
  ASSERT_EQ(Import(nullptr, nullptr, 101, source.c_str(), &work, &code), 1);
  EXPECT_EQ(work.GetChildCount(), 1);
}
