// What the font editor's tests share: a font whose glyphs are drawn boxes, a profile and a font
// folder of their own, and the font host table installed in the font combos.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <set>
#include <string>

#include "cbfont.h"
#include "curves/courbe.h"
#include "draftacore.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "ui/app.h"
#include "ui/dc.h"
#include "win/profile.h"

namespace fonteditortest {

// A font holding exactly the given codes; each glyph is a box drawn with the current pen over
// the black box (0.1, 0.6, 0.1), ascent 0.8, descent 0.2.
class BoxFont : public CFontEngine {
 public:
  BoxFont(int k, const char* n, std::set<int> codes) : m_codes(std::move(codes)) {
    kind = k;
    SetName(n);
  }
  int Select() override { return 1; }
  void Release() override {}
  void GetGlyphOutline(int, const CGlyphTransform& t, CCourbe* curve) override {
    curve->MoveTo(CVect3D(t.X(-0.3, 0), t.Y(-0.3, 0), 0));
    curve->LineTo(CVect3D(t.X(0.3, 0), t.Y(0.3, 0), 0), 0);
    curve->LineTo(CVect3D(t.X(0.3, 0.7), t.Y(0.3, 0.7), 0), 0);
    curve->LineTo(CVect3D(t.X(-0.3, 0.7), t.Y(-0.3, 0.7), 0), 0);
    curve->LineTo(CVect3D(t.X(-0.3, 0), t.Y(-0.3, 0), 0), 0);
    curve->ClosePath();
  }
  void GetGlyphMetrics(int, double* l, double* w, double* r) override {
    *l = 0.1;
    *w = 0.6;
    *r = 0.1;
  }
  void GetFontMetrics(double* a, double* d, double* g) override {
    *a = 0.8;
    *d = 0.2;
    *g = 0.3;
  }
  double GetKerning(int, int) override { return 0; }
  void GetCharRange(int* f, int* l) override {
    *f = m_codes.empty() ? 0 : *m_codes.begin();
    *l = m_codes.empty() ? 0 : *m_codes.rbegin();
  }
  int HasGlyph(int code) override { return m_codes.count(code) ? 1 : 0; }
  void GetSubscript(double* s, double* h) override { *s = 0.5, *h = -0.5; }
  void GetSuperscript(double* s, double* h) override { *s = 0.5, *h = 0.5; }
  void GetStrikeout(double* p, double* t) override { *p = 0.25, *t = 0; }
  void GetUnderline(double* p, double* t) override { *p = -0.4, *t = 0; }
  void DrawGlyph(int, const CGlyphTransform& t, HDC dc) override {
    auto px = [&](double x, double y) { return static_cast<int>(t.X(x, y)); };
    auto py = [&](double x, double y) { return static_cast<int>(t.Y(x, y)); };
    dc->MoveTo(px(-0.3, 0), py(-0.3, 0));
    dc->LineTo(px(0.3, 0), py(0.3, 0));
    dc->LineTo(px(0.3, 0.7), py(0.3, 0.7));
    dc->LineTo(px(-0.3, 0.7), py(-0.3, 0.7));
    dc->LineTo(px(-0.3, 0), py(-0.3, 0));
  }

 private:
  std::set<int> m_codes;
};

// A fresh registry, a profile file and a font folder in a temporary folder, and the host table.
class FontEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    ASSERT_TRUE(m_dir.isValid());
    m_profile = Path("DRAFTA.INI");
    // Each module keeps its own profile: the product code's, the font combos' and this test's.
    DraftaSetProfileFile(m_profile);
    PickraSetProfileFile(m_profile.c_str());
    qv::SetProfileFile(m_profile);
    qv::WriteProfileString("Path", "FontTarvel", FontFolder().c_str());
    FontsExit();
    static FONTFN table[7] = {
        AsFontFn(&FontGetCount), AsFontFn(&FontGetKind), AsFontFn(&FontFindByName), nullptr,
        AsFontFn(&FontGetName),  AsFontFn(&FontCallbackDrawText), AsFontFn(&FontCallbackAddFontFile)};
    CCbFont::SetFpfn(table, 7);
  }
  void TearDown() override {
    FontsExit();
    DraftaSetProfileFile("");
    PickraSetProfileFile("");
    qv::SetProfileFile("");
  }

  std::string Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }
  std::string FontFolder() const { return m_dir.path().toStdString(); }

  // Index of the font of that name, -1 when it is not listed.
  static int Find(const char* name) {
    int notFound = 0;
    const int i = FontFindByName(name, &notFound);
    return notFound ? -1 : i;
  }

  QTemporaryDir m_dir;
  std::string m_profile;
};

// Pixels of the picture that are not white.
inline int InkCount(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
  return n;
}

}  // namespace fonteditortest
