// The plug-in as the program loads it: by its name from the installation's bin folder, its
// entries found under their decorated names, the image handed over and back.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

#include "imagelib/bmp.h"
#include "photra/bmpedit.h"
#include "ui/app.h"
#include "win/dynlib.h"

namespace {

// Triggers the menu item of that text in the next modal window, or sends it Escape.
void PluginNextModal(const char* item) {
  QTimer::singleShot(0, [item] {
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    if (item) {
      for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == item) {
          action->trigger();
          return;
        }
      ADD_FAILURE() << "no menu item " << item;
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
  });
}

}  // namespace

TEST(PhotraPlugin, EntriesByNameAndTheImageHandedBack) {
  qv::ui::EnsureApplication();
  HMODULE module = LoadLibrary(kPhotraLibrary);
  ASSERT_NE(module, nullptr) << qv::LastLibraryError();
  auto edit = reinterpret_cast<DoBmpEditProc>(GetProcAddress(module, kPhotraEditEntry));
  auto photo = reinterpret_cast<DoGrainorProc>(GetProcAddress(module, kPhotraGrainorEntry));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(photo, nullptr);
  EXPECT_NE(GetProcAddress(module, kPhotraCreateViewerEntry), nullptr);
  EXPECT_NE(GetProcAddress(module, kPhotraUpdateViewerEntry), nullptr);
  Bmp* image = new Bmp8(12, 9, 0.012, 0.009);
  image->SetPixel(2, 3, 77);
  Bmp* handed = image;
  PluginNextModal("&Quit");
  EXPECT_EQ(edit(nullptr, "Edit", &handed, 0), 1);
  ASSERT_NE(handed, nullptr);
  EXPECT_NE(handed, image) << "a new image comes back";
  EXPECT_EQ(handed->GetKind(), Bmp::kEightBit);
  EXPECT_EQ(handed->GetPixel(2, 3), 77);
  Bmp* kept = handed;
  PluginNextModal(nullptr);
  EXPECT_EQ(photo(nullptr, "Photo", &handed, 0), 2);
  EXPECT_EQ(handed, kept) << "closed without Quit: the caller keeps its image";
  delete handed;
  FreeLibrary(module);
}
