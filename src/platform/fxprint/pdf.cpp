// The pages as a PDF, through cairo. Every shape of the document (a
// character or bit-image column in its modes) becomes a glyph of a font of
// our own whose outline is its dots, each a filled circle; a page is the
// glyphs of its strikes at their places. The PDF then holds each shape once
// however often it was struck, and stays small.
#include <cairo-pdf.h>
#include <cairo.h>

#include <numbers>
#include <vector>

#include "platform/fxprint/fxprint.h"

namespace plat::fxprint {
namespace {

const cairo_user_data_key_t kDocumentKey{};

// Glyph 0 is the font's missing glyph: shape s is glyph s + 1.
constexpr unsigned long kFirstGlyph = 1;

// The glyphs are drawn in inches: the font's size is an inch.
cairo_status_t renderGlyph(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                           cairo_text_extents_t* extents) {
  const auto* doc = static_cast<const Document*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kDocumentKey));
  extents->x_advance = 0;
  extents->y_advance = 0;
  if (doc == nullptr || glyph < kFirstGlyph || glyph - kFirstGlyph >= doc->shapes.size()) return CAIRO_STATUS_SUCCESS;
  constexpr double kInch = kUnitsPerInch;
  constexpr double kRadius = kDotDiameter / 2.0 / kInch;
  // One fill a dot: where dots overlap the ink darkens as on paper (and as
  // on the PNG pages).
  for (const Dot& d : doc->shapes[glyph - kFirstGlyph].dots) {
    cairo_new_path(cr);
    cairo_arc(cr, d.x / kInch, d.y / kInch, kRadius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
  }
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
  cairo_user_font_face_set_render_glyph_func(face, renderGlyph);
  cairo_font_face_set_user_data(face, &kDocumentKey, const_cast<Document*>(&doc), nullptr);

  cairo_t* cr = cairo_create(surface);
  // User space in the printer's units.
  cairo_scale(cr, kPointsPerInch / kUnitsPerInch, kPointsPerInch / kUnitsPerInch);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kUnitsPerInch);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_source_rgb(cr, 0, 0, 0);

  std::vector<cairo_glyph_t> glyphs;
  for (const Page& page : doc.pages) {
    glyphs.clear();
    for (const Strike& s : page.strikes) {
      if (s.shape >= doc.shapes.size()) continue;
      glyphs.push_back({s.shape + kFirstGlyph, static_cast<double>(s.x), static_cast<double>(s.y)});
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
