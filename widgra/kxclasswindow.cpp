/*
 * Makes the blank widgets that stand for the library's window classes and registers their
 * factories with the dialog builder. The class name travels with each widget as a dynamic
 * property, which KxIsWindowOfClass later compares.
 */
#include "kxclasswindow.h"

#include "ui/controls.h"

#include <QtWidgets/QWidget>
#include <cstring>

namespace {

// The class's own window procedure paints nothing: the window stays blank (the parent's
// background shows through) until an object of the library takes it over.
QWidget* MakeClassWindow(QWidget* parent, const char* className, int id) {
  auto* w = new QWidget(parent);
  w->setProperty(kWindowClassProperty, QByteArray(className));
  // The object name carries the control id as decimal text; 0 and -1 count as no id and leave it
  // empty.
  if (id != -1 && id != 0) w->setObjectName(QString::number(id));
  return w;
}

// A factory receives no class name from the builder, so each class needs its own function.
QWidget* SplitterFactory(QWidget* parent, const qv::ui::ControlSpec& spec) {
  return MakeClassWindow(parent, "SplitterKX", spec.id);
}
QWidget* BulleFactory(QWidget* parent, const qv::ui::ControlSpec& spec) {
  return MakeClassWindow(parent, "BulleKX", spec.id);
}

}  // namespace

QWidget* KxCreateClassWindow(const char* className, QWidget* parent, int id) {
  if (!className || !qv::ui::IsControlClassRegistered(className)) return nullptr;
  return MakeClassWindow(parent, className, id);
}

bool KxIsWindowOfClass(const QWidget* w, const char* className) {
  return w && className && w->property(kWindowClassProperty).toByteArray() == QByteArray(className);
}

int KxRegisterWindowClass(const char* className) {
  if (!className) return 0;
  // Only names with a factory here can be registered; any other gives 0.
  if (std::strcmp(className, "SplitterKX") == 0) {
    qv::ui::RegisterControlClass(className, &SplitterFactory);
  } else if (std::strcmp(className, "BulleKX") == 0) {
    qv::ui::RegisterControlClass(className, &BulleFactory);
  } else {
    return 0;
  }
  return qv::ui::IsControlClassRegistered(className) ? 1 : 0;
}
