#pragma once
// Draws the UI over the 3D frame: images (with fills), sliders, toggles, input fields and texts,
// in the order of the UI layout.
#include <memory>

#include "platform/gl/gl_batch.h"
#include "platform/gl/gl_glyph_pages.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/ui/ui_layout.h"

namespace kart {

class UiText;

class GlUiRenderer {
 public:
  // The tint of a button that is not interactable (and of what is on it): greyed and half
  // transparent, so a locked control reads as unavailable while its picture stays recognisable.
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  // Images fainter than this are not drawn: at most a 2 % change of the pixels under them.
  static constexpr float kFaintestVisible = 0.02f;

  GlUiRenderer(GlTextureCache& textures, GlGlyphPages& glyphs) : textures_(textures), glyphs_(glyphs) {}
  bool init();
  // `seconds` drives the blinking caret of a focused input field.
  void draw(const UiLayout& layout, double seconds);
  int drawCalls() const { return drawCalls_; }

 private:
  enum class Fill { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };
  static constexpr int kFills = 4;
  GlShader& program(Fill fill, bool coverage);
  // Starts a new batch when the texture, the channel use or the fill changes.
  void bind(GLuint texture, bool coverage, Fill fill = Fill::None, float amount = 1);
  void flush();
  // A picture over a local rectangle of a node, with the bound texture and fill.
  void image(const UiNode& n, Vec2 lo, Vec2 hi, Color c);
  // The node's whole rectangle in nine slices, each corner `corner` screen pixels (before the
  // node's own scale); a fill cuts across the whole rectangle, as it does an unsliced picture.
  void slicedImage(const UiNode& n, float corner, float border, Color c);
  // A part of a picture: uvLo..uvHi of it (v down, as the texture is stored) over lo..hi, at
  // localLo..localHi of the image's own 0..1 square (where fills cut).
  void quad(const UiNode& n, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, Vec2 localLo, Vec2 localHi, Color c);
  // `outline` is the rim's width in screen pixels (0: none).
  // Without `clip` the text shrinks until it shows whole between lo and hi (see layoutTextToFit).
  // With `clip`, only the last lines that fit between lo and hi are drawn, from the top when
  // more than one fits (a text field).
  void text(const UiNode& n, const std::string& s, float pixelSize, Color c, int align, Vec2 lo, Vec2 hi, float outline = 0,
            Color outlineColor = {}, bool clip = false);

  GlTextureCache& textures_;
  GlGlyphPages& glyphs_;
  GlShader programs_[kFills][2];  // by fill, then plain picture / glyph coverage
  std::unique_ptr<GlBatch> batch_;
  GLuint bound_ = 0;
  bool coverage_ = false;
  Fill fill_ = Fill::None;
  float fillAmount_ = 1;
  int drawCalls_ = 0;
};

}  // namespace kart
