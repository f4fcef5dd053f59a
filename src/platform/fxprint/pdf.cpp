// The pages as a PDF, through cairo. Every shape of the document (a
// character or bit-image column in its modes) becomes a glyph of a font of
// our own whose outline is its dots, each a filled circle; a page is the
// glyphs of its strikes at their places. The PDF then holds each shape once
// however often it was struck, and stays small.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "platform/fxprint/fxprint.h"

namespace plat::fxprint {
namespace {

const cairo_user_data_key_t kDocumentKey{};

// Glyph 0 is the font's missing glyph: shape s is glyph s + 1.
constexpr unsigned long kFirstGlyph = 1;

// The glyphs are drawn in ems of a point: the PDF places glyphs to a
// thousandth of an em, and a point's thousandth keeps every dot where the
// PNG pages have it.
constexpr double kUnitsPerEm = kUnitsPerInch / 72.0;

// cairo bounds what a run of glyphs may cover by the font's extents around
// each glyph's place: they must hold the widest shape (a double-width
// character in italics is some 18 ems wide, 9 high).
cairo_status_t initFont(cairo_scaled_font_t* /*font*/, cairo_t* /*cr*/, cairo_font_extents_t* extents) {
  constexpr double kReachEms = 24;
  extents->ascent = kReachEms;
  extents->descent = kReachEms;
  extents->height = kReachEms;
  extents->max_x_advance = kReachEms;
  extents->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t renderGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                           cairo_text_extents_t* extents) {
  const auto* doc = static_cast<const Document*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kDocumentKey));
  *extents = cairo_text_extents_t{};
  if (doc == nullptr || glyph < kFirstGlyph || glyph - kFirstGlyph >= doc->shapes.size()) return CAIRO_STATUS_SUCCESS;
  const std::vector<Dot>& dots = doc->shapes[glyph - kFirstGlyph].dots;
  if (dots.empty()) return CAIRO_STATUS_SUCCESS;
  constexpr double kRadius = kDotDiameter / 2.0 / kUnitsPerEm;
  // One fill a dot: where dots overlap the ink darkens as on paper (and as
  // on the PNG pages).
  double left = dots.front().x, right = left, top = dots.front().y, bottom = top;
  for (const Dot& d : dots) {
    cairo_new_path(cr);
    cairo_arc(cr, d.x / kUnitsPerEm, d.y / kUnitsPerEm, kRadius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    left = std::min<double>(left, d.x);
    right = std::max<double>(right, d.x);
    top = std::min<double>(top, d.y);
    bottom = std::max<double>(bottom, d.y);
  }
  // The ink, with an em to spare: the PDF states each glyph's box in whole
  // ems, and a viewer clips the glyph to it.
  extents->x_bearing = left / kUnitsPerEm - kRadius - 1;
  extents->y_bearing = top / kUnitsPerEm - kRadius - 1;
  extents->width = (right - left) / kUnitsPerEm + 2 * kRadius + 2;
  extents->height = (bottom - top) / kUnitsPerEm + 2 * kRadius + 2;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool writePdf(const std::string& host_path, const Document& doc) {
  if (doc.pages.empty()) return false;
  constexpr double kPointsPerInch = 72.0;
  cairo_surface_t* surface = cairo_pdf_surface_create(
      host_path.c_str(), kPageWidth * kPointsPerInch / kUnitsPerInch, kPageHeight * kPointsPerInch / kUnitsPerInch);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "pelmar");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Printed by pelmar");
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_init_func(face, initFont);
  cairo_user_font_face_set_render_glyph_func(face, renderGlyph);
  cairo_font_face_set_user_data(face, &kDocumentKey, const_cast<Document*>(&doc), nullptr);

  cairo_t* cr = cairo_create(surface);
  // User space in the printer's units.
  cairo_scale(cr, kPointsPerInch / kUnitsPerInch, kPointsPerInch / kUnitsPerInch);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kUnitsPerEm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_source_rgb(cr, 0, 0, 0);

  // Viewers that keep a drawn glyph for its next use place it at a whole
  // pixel, taking the whole part of its place. A place that should be whole
  // can come out a hair below it after the PDF's relative moves are added
  // up, and the glyph would then land a pixel early: every glyph is put a
  // five-hundredth of a point further right and down, far less than any
  // resolution shows, so that such a place rounds down to itself.
  constexpr double kNudge = kUnitsPerInch / 72.0 / 500;
  std::vector<cairo_glyph_t> glyphs;
  for (const Page& page : doc.pages) {
    glyphs.clear();
    for (const Strike& s : page.strikes) {
      if (s.shape >= doc.shapes.size()) continue;
      glyphs.push_back({s.shape + kFirstGlyph, s.x + kNudge, s.y + kNudge});
    }
    if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(face);
  return ok;
}

}  // namespace plat::fxprint
