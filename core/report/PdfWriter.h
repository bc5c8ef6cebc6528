// The PDF the workbook export writes, written here rather than through
// cairo's PDF surface: cairo records every page and plays it back twice
// (to find what it can write natively, then to write it), prints each
// number with printf and follows every clip as a region; the export draws
// only rectangles, lines, clips, glyph runs and pictures, which go straight
// into the page's content here. Glyphs are embedded as TrueType subsets of
// the faces that drew them (CID-keyed, the glyph ids as they are, with a
// ToUnicode map so that the text can be searched and extracted).
//
// Coordinates are cairo's: points, the origin at the page's top left, y
// down; the transform is a translation and a uniform scale, as the export
// sets it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace kvr::report {

class PdfWriter {
 public:
  explicit PdfWriter(std::string creator);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // A font to draw with: the FreeType face of a cairo scaled font, which
  // must live until Write. The same face gives the same handle.
  int Font(FT_Face face);

  void BeginPage(double width, double height);
  void EndPage();
  int Pages() const { return static_cast<int>(pages_.size()); }

  void Save();
  void Restore();
  void Translate(double x, double y);
  void Scale(double s);
  void ClipRect(double x, double y, double w, double h);
  void FillRect(double x, double y, double w, double h, std::uint32_t rgb);
  // A line of the given width, butt ends, dashed when dashes > 0.
  void Line(double x1, double y1, double x2, double y2, double width, std::uint32_t rgb,
            const double* dash, int dashes);

  struct Glyph {
    unsigned index;  // glyph id of the face
    double x, y;     // origin on the baseline
    // The bytes of the run's text the glyph stands for (none: length 0).
    std::uint32_t textStart = 0, textLength = 0;
  };
  // A run of glyphs of one font and size, and the text they stand for.
  // A face without TrueType outlines is not embedded: its glyphs are drawn
  // as filled shapes (Outlined), read from `locked`, the face locked by
  // the caller, the first time each is drawn.
  void Glyphs(int font, double size, std::uint32_t rgb, const std::vector<Glyph>& glyphs,
              const char* text, FT_Face locked = nullptr);
  bool Outlined(int font) const;

  // Pictures: pixels (RGB, and alpha when not opaque), or a JPEG's own
  // bytes; `smooth`: a viewer interpolates the pixels when it scales them.
  // `key` names a picture already given, so that a picture drawn on many
  // pages is written once.
  int PixelImage(const std::string& key, int width, int height, std::vector<std::uint8_t> rgb,
                 std::vector<std::uint8_t> alpha, bool smooth);
  int JpegImage(const std::string& key, int width, int height, int components,
                std::vector<std::uint8_t> jpeg, bool smooth);
  int ImageFor(const std::string& key) const;  // -1 when not given yet
  // The picture stretched over the rectangle.
  void DrawImage(int image, double x, double y, double w, double h);

  // An entry of the document's outline, opening on page `page` (from 1);
  // a document with an outline opens on it.
  void Outline(const std::string& title, int page);

  // The document, written to `path`; failures raise WorkbookError.
  void Write(const std::string& path);

 private:
  // What a q ... Q pair keeps and restores of the page's graphics state.
  struct Paint {
    std::uint32_t fill = 0, stroke = 0;  // black, as a page begins
    double lineWidth = 1;
    bool dashed = false;
  };
  struct Box {
    double x1, y1, x2, y2;  // on the page
  };
  // A level of Save: its transform and clip. A level's q and its clips are
  // written only when something drawn needs them: a run of glyphs inside
  // its cell's clip (the usual case) is drawn without either, as cairo
  // leaves out a clip that contains what it draws.
  struct State {
    double x0 = 0, y0 = 0, s = 1;
    Box clip{0, 0, 0, 0};   // the intersection of the clips
    bool open = true;       // its q is written (the page's own level has none)
    Paint atOpen;           // the paint its Q goes back to
    std::vector<Box> pending;  // its clips not written yet
  };
  struct FontData;
  struct ImageData;
  struct Page {
    double width, height;
    std::string content;
  };
  double X(double x) const { return state_.x0 + state_.s * x; }
  double Y(double y) const { return state_.y0 + state_.s * y; }
  bool Inside(double x1, double y1, double x2, double y2) const {
    return x1 >= state_.clip.x1 && y1 >= state_.clip.y1 && x2 <= state_.clip.x2 &&
           y2 <= state_.clip.y2;
  }
  void Clipped();   // writes the q's and clips not written yet
  void EndText();   // closes the open text object, if any
  void Fill(std::uint32_t rgb);
  std::string& Out() { return pages_.back().content; }

  std::string creator_;
  std::vector<Page> pages_;
  State state_;
  std::vector<State> saved_;
  Paint paint_;  // as the page's content has set it so far
  // The text object left open for the next run of glyphs: its font and
  // size, and its line's origin on the page.
  bool inText_ = false;
  int textFont_ = -1;
  double textSize_ = 0, textX_ = 0, textY_ = 0;
  std::vector<double> placeScratch_;
  std::vector<std::unique_ptr<FontData>> fonts_;
  std::map<std::string, int> fontOfFace_;  // by the face's identity
  std::vector<std::unique_ptr<ImageData>> images_;
  std::map<std::string, int> imageOfKey_;
  std::vector<std::pair<std::string, int>> outline_;
};

}  // namespace kvr::report
