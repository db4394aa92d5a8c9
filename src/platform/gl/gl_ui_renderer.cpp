#include "platform/gl/gl_ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/text/text_layout.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_slice.h"

namespace kart {

namespace {

// Canvas units: the type of a field's text, whatever the field's height.
constexpr float kFieldFontSize = 32;

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fills cut the picture in its own 0..1 square: horizontal from the left, vertical from the
// bottom, radial clockwise from the bottom (the ways the game's bars and timers empty). Each kind
// of picture has a program of its own, built from this one body: a software rasteriser runs every
// branch and keeps every pixel alive until the end of a shader that may discard, so the common
// plain picture and the glyphs must not pay for the fills.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
uniform sampler2D uTex;
uniform float uFillAmount;
void main() {
#if FILL == 1
  if (vLocal.x > uFillAmount) discard;
#elif FILL == 2
  if (vLocal.y > uFillAmount) discard;
#elif FILL == 3
  vec2 d = vLocal - 0.5;
  float a = atan(-d.x, -d.y) / 6.2831853;
  if (a < 0.0) a += 1.0;
  if (a > uFillAmount) discard;
#endif
#if COVERAGE
  fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
#else
  fragColor = texture(uTex, vUv) * vColor;
#endif
}
)";

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

bool GlUiRenderer::init() {
  batch_ = std::make_unique<GlBatch>(std::initializer_list<int>{2, 2, 4, 2});
  for (int fill = 0; fill < kFills; ++fill)
    for (int coverage = 0; coverage < 2; ++coverage) {
      std::string defines = "#define FILL " + std::to_string(fill) + "\n#define COVERAGE " + std::to_string(coverage) + "\n";
      if (!programs_[fill][coverage].build("ui", kVertex, defines + kFragment)) return false;
    }
  return true;
}

GlShader& GlUiRenderer::program(Fill fill, bool coverage) {
  return programs_[static_cast<int>(fill)][coverage ? 1 : 0];
}

void GlUiRenderer::flush() {
  if (batch_->vertexCount() == 0) return;
  batch_->flush();
  ++drawCalls_;
}

void GlUiRenderer::bind(GLuint texture, bool coverage, Fill fill, float amount) {
  if (texture == bound_ && coverage == coverage_ && fill == fill_ && (fill == Fill::None || amount == fillAmount_)) return;
  flush();
  if (texture != bound_) gl::BindTexture(GL_TEXTURE_2D, texture);
  GlShader& p = program(fill, coverage);
  if (coverage != coverage_ || fill != fill_) p.use();
  if (fill != Fill::None) p.set("uFillAmount", amount);
  bound_ = texture;
  coverage_ = coverage;
  fill_ = fill;
  fillAmount_ = amount;
}

void GlUiRenderer::quad(const UiNode& n, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, Vec2 localLo, Vec2 localHi, Color c) {
  auto v = [&](float x, float y, float u, float w, float lx, float ly) {
    Vec2 p(n.toScreen * glm::vec3(x, y, 1));
    return std::array<float, 10>{p.x, p.y, u, w, c.r, c.g, c.b, c.a, lx, ly};
  };
  batch_->quad(v(lo.x, lo.y, uvLo.x, uvHi.y, localLo.x, localLo.y), v(hi.x, lo.y, uvHi.x, uvHi.y, localHi.x, localLo.y),
               v(hi.x, hi.y, uvHi.x, uvLo.y, localHi.x, localHi.y), v(lo.x, hi.y, uvLo.x, uvLo.y, localLo.x, localHi.y));
}

void GlUiRenderer::image(const UiNode& n, Vec2 lo, Vec2 hi, Color c) {
  quad(n, lo, hi, Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(1, 1), c);
}

void GlUiRenderer::slicedImage(const UiNode& n, float corner, float border, Color c) {
  const SliceSpans x = sliceSpans(n.min.x, n.max.x, corner, border), y = sliceSpans(n.min.y, n.max.y, corner, border);
  const Vec2 size = n.max - n.min;
  auto local = [&](float at, float lo, float span) { return span > 0 ? (at - lo) / span : 0.0f; };
  for (std::size_t i = 0; i < 3; ++i) {
    if (x.at[i + 1] <= x.at[i]) continue;
    for (std::size_t j = 0; j < 3; ++j) {
      if (y.at[j + 1] <= y.at[j]) continue;
      // The picture's v runs down from its top row; the layout's y runs up.
      quad(n, Vec2(x.at[i], y.at[j]), Vec2(x.at[i + 1], y.at[j + 1]), Vec2(x.uv[i], 1 - y.uv[j + 1]), Vec2(x.uv[i + 1], 1 - y.uv[j]),
           Vec2(local(x.at[i], n.min.x, size.x), local(y.at[j], n.min.y, size.y)),
           Vec2(local(x.at[i + 1], n.min.x, size.x), local(y.at[j + 1], n.min.y, size.y)), c);
    }
  }
}

void GlUiRenderer::text(const UiNode& n, const std::string& s, float pixelSize, Color c, int align, Vec2 lo, Vec2 hi,
                        float outline, Color outlineColor, bool clip) {
  if (s.empty() || pixelSize <= 0) return;
  float width = hi.x - lo.x;
  // A field scrolls to the typing's end; every other text shrinks until it shows whole in its box.
  TextBlock block = clip ? layoutText(glyphs_.atlas(), s, pixelSize, width > 1 ? width : 0, static_cast<TextAlign>(align))
                         : layoutTextToFit(glyphs_.atlas(), s, pixelSize, hi - lo, static_cast<TextAlign>(align));
  const bool severalLines = clip && block.lines > 0 && hi.y - lo.y >= 2 * block.size.y / static_cast<float>(block.lines);
  if (clip) keepLastLines(block, hi.y - lo.y);
  if (glyphs_.needsSync()) {
    // Uploading binds the pages; draw what is queued first and restore the binding after.
    flush();
    glyphs_.sync();
    gl::BindTexture(GL_TEXTURE_2D, bound_);
  }
  Vec2 origin(lo.x, severalLines ? hi.y : (lo.y + hi.y) * 0.5f + block.size.y * 0.5f);
  if (width <= 1) origin.x = lo.x - block.size.x * (align == 0 ? 0.0f : align == 1 ? 0.5f : 1.0f);
  auto glyphs = [&](Vec2 shift, Color k) {
    for (const GlyphQuad& q : block.quads) {
      bind(glyphs_.page(q.page), true);
      auto v = [&](Vec2 at, float u, float w) {
        Vec2 p(n.toScreen * glm::vec3(origin + shift + at, 1));
        return std::array<float, 10>{p.x, p.y, u, w, k.r, k.g, k.b, k.a, 0, 0};
      };
      batch_->quad(v(q.min, q.uvMin.x, q.uvMax.y), v(Vec2(q.max.x, q.min.y), q.uvMax.x, q.uvMax.y),
                   v(q.max, q.uvMax.x, q.uvMin.y), v(Vec2(q.min.x, q.max.y), q.uvMin.x, q.uvMin.y));
    }
  };
  // The rim is the glyphs' own coverage stamped at four diagonal offsets underneath: no extra
  // texture or shader, and the cost stays with the pixels the text covers (each stamp blends its
  // glyph quads once, which a software rasteriser feels: four stamps, not eight). Opacities of
  // the stamps add up where they overlap, so each carries a share that builds up to the rim's.
  if (outline > 0 && outlineColor.a * c.a > 0.01f) {
    Color rim{outlineColor.r, outlineColor.g, outlineColor.b, std::min(1.0f, outlineColor.a * c.a * 0.75f)};
    const Vec2 ring[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (Vec2 d : ring) glyphs(d * (outline * 0.7071f), rim);
  }
  glyphs(Vec2(0.0f), c);
}

void GlUiRenderer::draw(const UiLayout& layout, double seconds) {
  drawCalls_ = 0;
  for (auto& byFill : programs_)
    for (GlShader& p : byFill) {
      p.use();
      p.set("uScreen", layout.screenSize());
      p.set("uTex", 0);
    }
  program(Fill::None, false).use();
  bound_ = 0;
  gl::BindTexture(GL_TEXTURE_2D, 0);
  coverage_ = false;
  fill_ = Fill::None;
  fillAmount_ = 1;
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // A locked button fades with everything on it (its label, its icons).
  std::vector<Color> tints(layout.nodes().size());
  for (std::size_t i = 0; i < layout.nodes().size(); ++i) {
    const UiNode& n = layout.nodes()[i];
    if (n.parent < 0) continue;
    const SceneObject& o = *n.object;
    float scale = layout.canvases()[static_cast<std::size_t>(n.canvas)].scale;
    const UiButton* button = o.getComponent<UiButton>();
    Color tint = tints[static_cast<std::size_t>(n.parent)];
    if (button && !button->interactable) tint = times(tint, kDisabledTint);
    tints[i] = tint;
    if (const UiImage* img = o.getComponent<UiImage>(); img && img->enabled()) {
      Fill fill = img->fillMethod == FillMethod::Horizontal ? Fill::Horizontal
                  : img->fillMethod == FillMethod::Vertical ? Fill::Vertical
                  : img->fillMethod == FillMethod::Radial360 ? Fill::Radial : Fill::None;
      const float amount = std::clamp(img->fillAmount, 0.0f, 1.0f);
      const Color colour = times(img->color, tint);
      // Touch areas are images too faint to see, and an empty fill shows nothing; blending them
      // would cost a software rasteriser every pixel they cover for no visible change. A full
      // fill cuts nothing: the plain program draws it without the fill's per-pixel test.
      const bool empty = fill != Fill::None && amount <= 0;
      if (amount >= 1) fill = Fill::None;
      if (colour.a >= kFaintestVisible && !empty) {
        bind(textures_.sprite(img->sprite.name), false, fill, amount);
        if (img->slice.on()) slicedImage(n, img->slice.size * scale, img->slice.border, colour);
        else image(n, n.min, n.max, colour);
      }
    }
    Vec2 size = n.max - n.min;
    if (const UiSlider* s = o.getComponent<UiSlider>(); s && s->enabled()) {
      // A progress bar fills its whole height; a slider is a thinner track with a knob to drag.
      float cy = (n.min.y + n.max.y) * 0.5f, h = s->interactable ? size.y * 0.3f : size.y;
      bind(textures_.sprite("bar"), false);
      image(n, Vec2(n.min.x, cy - h * 0.5f), Vec2(n.max.x, cy + h * 0.5f), {0.2f, 0.2f, 0.25f, 0.9f});
      bind(textures_.sprite("bar"), false, Fill::Horizontal, s->normalizedValue());
      image(n, Vec2(n.min.x, cy - h * 0.5f), Vec2(n.max.x, cy + h * 0.5f), {0.35f, 0.75f, 1.0f, 1});
      if (s->interactable) {
        float x = n.min.x + size.x * s->normalizedValue(), r = size.y * 0.5f;
        bind(textures_.sprite("knob"), false);
        image(n, Vec2(x - r, cy - r), Vec2(x + r, cy + r), {1, 1, 1, 1});
      }
    }
    if (const UiToggle* t = o.getComponent<UiToggle>(); t && t->enabled()) {
      Vec2 lo = n.min, hi(n.min.x + size.y, n.max.y);
      bind(textures_.sprite("checkbox"), false);
      image(n, lo, hi, {1, 1, 1, 1});
      if (t->isOn()) {
        bind(textures_.sprite("check"), false);
        image(n, lo, hi, {0.3f, 0.9f, 0.4f, 1});
      }
    }
    if (const UiInputField* f = o.getComponent<UiInputField>(); f && f->enabled()) {
      // A one-line field's text is as tall as the field allows; a taller field holds lines of
      // the size of a one-line field's, wrapped inside it and scrolled to the typing's end.
      const float px = std::min(size.y * 0.55f, kFieldFontSize * scale);
      const float pad = std::min(size.y * 0.2f, px * 0.5f);
      Vec2 lo(n.min.x + pad, n.min.y + pad * 0.5f), hi(n.max.x - pad, n.max.y - pad * 0.5f);
      bool empty = f->text.empty();
      bool caret = f->focused && std::fmod(seconds, 1.0) < 0.5;
      std::string shown = empty && !f->focused ? f->placeholder : f->text + (caret ? "|" : "");
      // The placeholder is never typed into: it shrinks to show whole, as labels do.
      const bool placeholder = empty && !f->focused;
      text(n, shown, px, placeholder ? Color{0.5f, 0.5f, 0.5f, 0.8f} : Color{0.1f, 0.1f, 0.1f, 1}, 0, lo, hi, 0, {},
           !placeholder);
    }
    if (const UiText* t = o.getComponent<UiText>(); t && t->enabled())
      text(n, t->text, t->fontSize * scale, times(t->color, tint), static_cast<int>(t->align), n.min, n.max,
           t->outlineWidth * scale, times(t->outlineColor, tint));
  }
  flush();
  gl::Disable(GL_BLEND);
}

}  // namespace kart
