#pragma once
// The fonts text is drawn with, found on the system at run time: a Latin/Cyrillic/Greek face
// first, then faces that cover Chinese and Japanese. Each character comes from the first face
// that has it, so one line may mix faces.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kart {

// A rasterised glyph: coverage bytes, rows from the top, with its placement relative to the
// pen on the baseline (y grows downwards, as in the font).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int offsetX = 0;
  int offsetY = 0;
  float advance = 0;  // pixels to the next pen position
  bool found = false;  // false when no face has the character (an empty box is drawn)
  std::vector<std::uint8_t> coverage;
};

struct LineMetrics {
  float ascent = 0;   // pixels above the baseline
  float descent = 0;  // pixels below (positive)
  float lineHeight = 0;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Loads the first face found for each slot; returns how many faces are in use.
  int loadSystemFonts();
  // Adds a face from a file (TrueType or the first face of a collection).
  bool addFontFile(const std::string& path);
  int faceCount() const;
  const std::vector<std::string>& paths() const { return paths_; }

  bool hasGlyph(std::uint32_t codepoint) const;
  // `pixelSize` is the em size in pixels.
  GlyphBitmap rasterize(std::uint32_t codepoint, float pixelSize) const;
  LineMetrics metrics(float pixelSize) const;

  // Where the faces are looked for: the usual font folders of Debian, other distributions and
  // Android, then anything below /usr/share/fonts with the same file name.
  static std::vector<std::string> candidatePaths();

 private:
  struct Face;
  const Face* faceFor(std::uint32_t codepoint, int* glyph) const;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::string> paths_;
};

}  // namespace kart
