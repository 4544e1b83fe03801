/*
 * Bakes the glyphs of one or two TrueType faces at several pixel sizes into a single coverage
 * bitmap, and turns styled text into quads that sample it. load() builds a new Impl on the side:
 * read_face() reads a file and lists the characters it has, bake() packs and rasterises them, and
 * the finished result replaces the current one. layout() works from that baked data in passes:
 * characters to items, kerning, line breaking, line metrics, then the placing of quads. measure()
 * is a layout whose quads are dropped. Until a load succeeds, the queries answer with empty
 * values.
 */
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"

// The rectangle packer and the rasteriser are compiled into this file only, with
// internal linkage, so they never clash with another user of the same headers.
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// The second place find_font_file() looks; load_default() also quotes it in its error line.
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
// At 0.2 a point 10 pixels up moves 2 pixels right, a lean of about 11 degrees.
constexpr float kItalicSlant = 0.2f;  // x shift per pixel above the baseline
// Empty pixels between glyphs, so that a filtered texture read at one glyph's edge does not take
// in its neighbour.
constexpr int kGlyphPadding = 1;
// This is 256 doubled five times, so the doubling in bake() can land exactly on it before giving
// up.
constexpr int kMaxAtlasSide = 8192;

// Everything the game writes: ASCII, Latin-1 and a handful of symbols.
std::vector<uint32_t> baked_codepoints() {
  // read_face() hands out slots in this order. Keep the list free of repeats, and keep the space
  // and '?' in it: layout() turns tabs into spaces and draws missing characters as '?'.
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c <= 126; ++c) cps.push_back(c);
  for (uint32_t c = 160; c <= 255; ++c) cps.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2122u,
                     0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x221Eu, 0x2605u, 0x2713u})
    cps.push_back(c);
  return cps;
}

// The next UTF-8 character of `s` from `i` (moved past it); U+FFFD for a broken sequence.
uint32_t next_codepoint(std::string_view s, std::size_t& i) {
  // The caller must make sure that i is inside s. The lead byte gives the count of continuation
  // bytes, and each of those adds six bits: 0xC3 0xA9 becomes (0x03 << 6) | 0x29 = 0xE9, an e with
  // an acute accent.
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so it starts the next character: 0xE2
    // followed by 'A' gives U+FFFD and then 'A'.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// TrueType numbers are big-endian, whatever the machine: bytes 0x01 0x02 read as 258. Neither
// reader checks bounds, so callers compare against the size first.
uint32_t read_u16(const std::vector<unsigned char>& d, std::size_t at) { return (d[at] << 8) | d[at + 1]; }
uint32_t read_u32(const std::vector<unsigned char>& d, std::size_t at) {
  return (read_u16(d, at) << 16) | read_u16(d, at + 2);
}

// True when the file's table directory lies inside the file (the rasteriser trusts it).
bool plausible_font(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const uint32_t version = read_u32(d, 0);
  if (version != 0x00010000u && version != 0x74727565u /* 'true' */) return false;
  const uint32_t tables = read_u16(d, 4);
  // The header takes 12 bytes and each table record 16, so a font with 10 tables needs at least
  // 172 bytes. This must hold before the loop reads any record.
  if (tables == 0 || 12 + 16 * static_cast<std::size_t>(tables) > d.size()) return false;
  for (uint32_t t = 0; t < tables; ++t) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(t);
    // Held in 64 bits so the sum cannot wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10 in 32 bits
    // and pass the test.
    const uint64_t offset = read_u32(d, rec + 8), length = read_u32(d, rec + 12);
    if (offset + length > d.size()) return false;
  }
  return true;
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// Everything a load produces, kept in one object so that load() can swap the whole state at once.
// Face metrics stay in font units until em_scale() converts them for a given text size.
struct FontAtlas::Impl {
  struct Face {
    std::string file_name;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, line_gap = 0;
    // codepoints, glyph_index and each inner vector of packed run in parallel: the slot of a
    // character is its index in all of them.
    std::vector<int> codepoints;                  // the baked characters this face has
    std::vector<int> glyph_index;                 // per baked character
    std::unordered_map<uint32_t, int> slot;       // codepoint -> index into codepoints
    std::vector<std::vector<stbtt_packedchar>> packed;  // [size][slot]

    // Pixels per font unit when the em square is `pixels` high. bake() uses the same meaning of
    // size, so metrics, kerning and glyph images agree.
    float em_scale(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info, pixels); }
  };

  bool loaded = false;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  std::vector<int> sizes;
  std::vector<Face> faces;  // regular, then bold when it was loaded
  // Written by const calls, so that each problem is logged once. A new load starts with empty sets
  // and may report again.
  mutable std::set<uint32_t> reported_missing;
  mutable std::set<std::string, std::less<>> reported_fonts;

  bool read_face(const std::string& path, Face& face);
  bool bake();
  int size_index(float pixels) const;
  // Index 1 exists only when a bold file was given; otherwise bold text falls back to the regular
  // face.
  const Face& face_for(bool bold) const { return faces[bold && faces.size() > 1 ? 1 : 0]; }
};

bool FontAtlas::Impl::read_face(const std::string& path, Face& face) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error("FontAtlas: font file '" + path + "' not found");
    return false;
  }
  // stbtt_InitFont() keeps a pointer to these bytes, so data must stay unchanged for as long as
  // info is used.
  face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!plausible_font(face.data) || !stbtt_InitFont(&face.info, face.data.data(), 0)) {
    log::error("FontAtlas: font file '" + path + "' is not a TrueType font");
    return false;
  }
  face.file_name = file_name_of(path);
  stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.line_gap);
  for (uint32_t cp : baked_codepoints()) {
    const int g = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
    // Glyph 0 is the font's own "missing" box. Leaving it out lets layout() try the regular face
    // and then '?' instead of drawing that box.
    if (g == 0) continue;
    face.slot[cp] = static_cast<int>(face.codepoints.size());
    face.codepoints.push_back(static_cast<int>(cp));
    face.glyph_index.push_back(g);
  }
  return true;
}

bool FontAtlas::Impl::bake() {
  // One pack range per face and size; all of them share one bitmap.
  struct FaceRanges {
    std::vector<stbtt_pack_range> ranges;
    std::size_t first_rect = 0;
    int rect_count = 0;
  };
  std::vector<FaceRanges> per_face(faces.size());
  std::size_t total = 0;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    Face& face = faces[f];
    // Sized in full before the ranges are built, because each range keeps a raw pointer into these
    // vectors; resizing one later would leave its pointer dangling.
    face.packed.assign(sizes.size(), std::vector<stbtt_packedchar>(face.codepoints.size()));
    for (std::size_t s = 0; s < sizes.size(); ++s) {
      stbtt_pack_range r{};
      // STBTT_POINT_SIZE marks the size as that of the em square; a plain number would mean the
      // height from ascent to descent and would not match em_scale().
      r.font_size = STBTT_POINT_SIZE(static_cast<float>(sizes[s]));
      r.array_of_unicode_codepoints = face.codepoints.data();
      r.num_chars = static_cast<int>(face.codepoints.size());
      r.chardata_for_range = face.packed[s].data();
      per_face[f].ranges.push_back(r);
    }
    // Each face owns one contiguous stretch of the shared rects array. With 200 characters at 7
    // sizes, the first face takes rects 0 to 1399 and the second starts at 1400.
    per_face[f].first_rect = total;
    per_face[f].rect_count = static_cast<int>(face.codepoints.size() * sizes.size());
    total += static_cast<std::size_t>(per_face[f].rect_count);
  }
  std::vector<stbrp_rect> rects(total);

  auto gather = [&](stbtt_pack_context& pc) {
    for (std::size_t f = 0; f < faces.size(); ++f)
      stbtt_PackFontRangesGatherRects(&pc, &faces[f].info, per_face[f].ranges.data(),
                                      static_cast<int>(per_face[f].ranges.size()), rects.data() + per_face[f].first_rect);
  };

  // Start from the smallest power-of-two bitmap that could hold every glyph.
  uint64_t area = 0;
  {
    // A dry run without a bitmap: gathering fills in each glyph's width and height, padding
    // included, which is enough to add up the area.
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, nullptr, kMaxAtlasSide, kMaxAtlasSide, 0, kGlyphPadding, nullptr)) return false;
    gather(pc);
    stbtt_PackEnd(&pc);
    for (const stbrp_rect& r : rects) area += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
  }
  // The shorter side doubles until there is 5 percent to spare, as packing wastes some room. An
  // area of 100000 needs 105000: 256 x 256 is 65536, too small, so the width doubles and 512 x 256
  // is tried first.
  int w = 256, h = 256;
  while (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) < area + area / 20) (w <= h ? w : h) *= 2;

  // The area is only an estimate, so a bitmap that cannot take every rectangle is dropped and the
  // next size up is tried. All faces are packed in one call, since they must not overlap, but
  // rendered one by one, since each has its own font info.
  while (w <= kMaxAtlasSide && h <= kMaxAtlasSide) {
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), w, h, 0, kGlyphPadding, nullptr)) return false;
    gather(pc);
    stbtt_PackFontRangesPackRects(&pc, rects.data(), static_cast<int>(rects.size()));
    const bool all_packed = std::all_of(rects.begin(), rects.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
    bool rendered = all_packed;
    for (std::size_t f = 0; rendered && f < faces.size(); ++f)
      rendered = stbtt_PackFontRangesRenderIntoRects(&pc, &faces[f].info, per_face[f].ranges.data(),
                                                     static_cast<int>(per_face[f].ranges.size()),
                                                     rects.data() + per_face[f].first_rect) != 0;
    stbtt_PackEnd(&pc);
    if (rendered) {
      width = w;
      height = h;
      return true;
    }
    (w <= h ? w : h) *= 2;
  }
  return false;
}

int FontAtlas::Impl::size_index(float px) const {
  // Relies on sizes being ascending and not empty. The 0.999 forgives rounding: 20.01 pixels still
  // uses size 20, while 21 goes on to 28 with the default sizes. Text larger than all of them gets
  // the last one and is enlarged.
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (static_cast<float>(sizes[i]) >= px * 0.999f) return static_cast<int>(i);
  return static_cast<int>(sizes.size()) - 1;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

std::string FontAtlas::find_font_file(const std::string& content_dir, std::string_view file_name) {
  namespace fs = std::filesystem;
  // With an error code, a folder that is missing or unreadable counts as "not there" instead of
  // throwing.
  std::error_code ec;
  if (!content_dir.empty()) {
    const fs::path own = fs::path(content_dir) / "fonts" / fs::path(file_name);
    if (fs::is_regular_file(own, ec)) return own.string();
  }
  const fs::path system = fs::path(kSystemFontDir) / fs::path(file_name);
  if (fs::is_regular_file(system, ec)) return system.string();
  return {};
}

// References handed out earlier by pixels(), pixel_sizes() or the file name getters dangle after
// this call, whether it succeeds or not, because the Impl behind them is replaced.
bool FontAtlas::load(const std::string& regular_path, const std::string& bold_path, const std::vector<int>& pixel_sizes) {
  assert(!pixel_sizes.empty());
  auto fresh = std::make_unique<Impl>();
  for (int s : pixel_sizes) {
    // The assert stops debug builds; where asserts are compiled out, the clamp applies instead, so
    // 300 becomes 256.
    assert(s >= 4 && s <= 256 && "font pixel sizes are 4…256");
    fresh->sizes.push_back(std::clamp(s, 4, 256));
  }
  // size_index() needs ascending order, and a repeated size would bake the same glyphs twice.
  std::sort(fresh->sizes.begin(), fresh->sizes.end());
  fresh->sizes.erase(std::unique(fresh->sizes.begin(), fresh->sizes.end()), fresh->sizes.end());

  impl_ = std::make_unique<Impl>();  // a failed load leaves the atlas empty
  fresh->faces.resize(bold_path.empty() ? 1 : 2);
  if (!fresh->read_face(regular_path, fresh->faces[0])) return false;
  if (!bold_path.empty() && !fresh->read_face(bold_path, fresh->faces[1])) return false;
  if (!fresh->bake()) {
    log::error("FontAtlas: the glyphs of '" + regular_path + "' do not fit in a " + std::to_string(kMaxAtlasSide) +
               " pixel atlas at the sizes asked");
    return false;
  }
  fresh->loaded = true;
  impl_ = std::move(fresh);
  return true;
}

bool FontAtlas::load_default(const std::string& content_dir, const std::vector<int>& pixel_sizes) {
  std::string paths[2];
  const std::string_view names[2] = {kDefaultFontFile, kDefaultBoldFontFile};
  for (int i = 0; i < 2; ++i) {
    paths[i] = find_font_file(content_dir, names[i]);
    if (paths[i].empty()) {
      // Clears the atlas here as load() would, so a failure leaves no earlier fonts in use.
      impl_ = std::make_unique<Impl>();
      const std::string own = content_dir.empty() ? std::string("fonts") : (std::filesystem::path(content_dir) / "fonts").string();
      log::error("FontAtlas: font file '" + std::string(names[i]) + "' not found in '" + own + "' or '" + kSystemFontDir + "'");
      return false;
    }
  }
  return load(paths[0], paths[1], pixel_sizes);
}

bool FontAtlas::loaded() const { return impl_->loaded; }
const std::vector<uint8_t>& FontAtlas::pixels() const { return impl_->pixels; }
int FontAtlas::width() const { return impl_->width; }
int FontAtlas::height() const { return impl_->height; }
const std::vector<int>& FontAtlas::pixel_sizes() const { return impl_->sizes; }

const std::string& FontAtlas::regular_file_name() const {
  // The getter returns a reference, so the empty answer needs storage that outlives the call.
  static const std::string none;
  return impl_->faces.empty() ? none : impl_->faces[0].file_name;
}

const std::string& FontAtlas::bold_file_name() const {
  static const std::string none;
  return impl_->faces.empty() ? none : impl_->face_for(true).file_name;
}

bool FontAtlas::selects_bold_face(std::string_view font_field, std::string_view object_name) const {
  if (font_field.empty() || impl_->faces.empty()) return false;
  const std::string name = file_name_of(std::string(font_field));
  // Tested before the bold name, since bold_file_name() returns the regular name when no bold face
  // is loaded. Only the last path part counts: "fonts/DejaVuSans-Bold.ttf" matches
  // "DejaVuSans-Bold.ttf".
  if (name == regular_file_name()) return false;
  if (name == bold_file_name()) return true;
  if (impl_->reported_fonts.emplace(font_field).second)
    log::warning("FontAtlas: object '" + std::string(object_name) + "': Text field 'font': '" + std::string(font_field) +
                 "' is not loaded; drawn in '" + regular_file_name() + "'");
  return false;
}

bool FontAtlas::has_glyph(uint32_t codepoint) const {
  // Asks the regular face alone, the one layout() falls back to when the bold face lacks a
  // character.
  return impl_->loaded && impl_->faces[0].slot.count(codepoint) > 0;
}

float FontAtlas::line_height(float pixel_size, bool bold) const {
  if (!impl_->loaded) return 0.0f;
  const Impl::Face& f = impl_->face_for(bold);
  // Descent is negative in font units, so subtracting it adds its depth. Ascent 1900, descent -480
  // and no gap in an em of 2000 give 2380 / 2000 * 20 = 23.8 pixels at size 20.
  return static_cast<float>(f.ascent - f.descent + f.line_gap) * f.em_scale(pixel_size);
}

TextLayout FontAtlas::layout(const std::vector<TextRun>& runs, const TextLayoutSettings& settings) const {
  TextLayout out;
  const Impl& im = *impl_;
  if (!im.loaded) return out;
  // The sign is dropped, so a mirrored scale is laid out like a plain one. The negated tests below
  // also turn away NaN.
  const float sx = std::fabs(settings.scale.x), sy = std::fabs(settings.scale.y);
  if (!(sx > 0.0f) || !(sy > 0.0f)) return out;

  // One placed character: its face, baked slot and size, and its advance across.
  struct Item {
    uint32_t cp = 0;  // '\n' breaks the line
    int face = 0;
    int slot = 0;
    int size = 0;     // baked size index
    float px_x = 0, px_y = 0;
    float advance = 0, kern = 0;  // kern: adjustment against the previous character
    bool italic = false;
    std::size_t run = 0;
  };
  std::vector<Item> items;
  const int bold_face = im.faces.size() > 1 ? 1 : 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    const float px_x = static_cast<float>(run.size) * sx, px_y = static_cast<float>(run.size) * sy;
    if (!(px_y > 0.0f) || !(px_x > 0.0f)) continue;
    // The baked size follows the height alone; a differing width is made up by stretching the quad
    // and its advance.
    const int size = im.size_index(px_y);
    const std::string_view text = run.text;
    for (std::size_t i = 0; i < text.size();) {
      uint32_t cp = next_codepoint(text, i);
      if (cp == '\r') continue;
      int repeat = 1;
      if (cp == '\t') {
        cp = ' ';
        repeat = 4;
      }
      Item it;
      it.run = r;
      it.italic = run.italic;
      it.size = size;
      it.px_x = px_x;
      it.px_y = px_y;
      if (cp == '\n') {
        // The break stays in the list as a mark for the line pass, which leaves it out of every
        // line, so its unset face and slot are not used for drawing.
        it.cp = cp;
        items.push_back(it);
        continue;
      }
      int face = run.bold ? bold_face : 0;
      if (!im.faces[face].slot.count(cp)) face = 0;  // the bold face lacks it: the regular one
      if (!im.faces[face].slot.count(cp)) {
        if (im.reported_missing.insert(cp).second) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
          log::warning("FontAtlas: '" + im.faces[0].file_name + "' has no glyph for " + hex + "; drawn as '?'");
        }
        cp = '?';
        // A font without even '?' drops the character.
        if (!im.faces[face].slot.count(cp)) continue;
      }
      it.cp = cp;
      it.face = face;
      it.slot = im.faces[face].slot.at(cp);
      const stbtt_packedchar& pc = im.faces[face].packed[size][it.slot];
      // The baked advance is rescaled to the text's width: 30 pixel text drawn from size 40 turns
      // an advance of 24 into 18.
      it.advance = pc.xadvance * px_x / static_cast<float>(im.sizes[size]);
      for (int k = 0; k < repeat; ++k) items.push_back(it);
    }
  }
  // Kerning between neighbours of the same face and size.
  for (std::size_t k = 1; k < items.size(); ++k) {
    const Item &a = items[k - 1], &b = items[k];
    // Glyph indices mean something only within one face, and a kern needs one common size to be
    // scaled by.
    if (a.cp == '\n' || b.cp == '\n' || a.face != b.face || a.px_x != b.px_x) continue;
    const Impl::Face& f = im.faces[b.face];
    const int units = stbtt_GetGlyphKernAdvance(&f.info, f.glyph_index[a.slot], f.glyph_index[b.slot]);
    items[k].kern = static_cast<float>(units) * f.em_scale(b.px_x);
  }

  // Lines: [begin, end) ranges of items, broken at '\n' and, when wrapping, at spaces.
  struct Line {
    std::size_t begin = 0, end = 0;
    float width = 0, ascent = 0, descent = 0, height = 0;
  };
  std::vector<Line> lines;
  auto width_of = [&](std::size_t b, std::size_t e) {
    float w = 0;
    // The first item's kern is skipped because it refers to a character on the line before. The
    // wrap loop and the final placing do the same, so all three agree on the width.
    for (std::size_t k = b; k < e; ++k) w += items[k].advance + (k > b ? items[k].kern : 0.0f);
    return w;
  };
  const bool wrap = settings.wrap && settings.box.width > 0.0f;
  std::size_t start = 0;
  // Runs one step past the last item to close the final paragraph. Empty text therefore gives one
  // empty line, and "a\n" gives two lines.
  for (std::size_t k = 0; k <= items.size(); ++k) {
    if (k < items.size() && items[k].cp != '\n') continue;
    // A paragraph [start, k).
    std::size_t b = start;
    while (true) {
      std::size_t e = b;
      if (wrap) {
        float w = 0;
        std::size_t last_space = SIZE_MAX;
        while (e < k) {
          const float add = items[e].advance + (e > b ? items[e].kern : 0.0f);
          // Spaces may hang over the edge, and e > b lets at least one character onto each line,
          // so the loop advances even in a box narrower than a glyph. The 0.01 absorbs rounding in
          // the sums.
          if (items[e].cp != ' ' && e > b && w + add > settings.box.width + 0.01f) break;
          if (items[e].cp == ' ') last_space = e;
          w += add;
          ++e;
        }
        if (e < k) {
          // Breaks at the last space if something stands before it, else in mid-word. In a box 50
          // wide with characters of 10, "ab cdef" overflows at 'e' and splits into "ab" and
          // "cdef"; "abcdefg" becomes "abcde" and "fg".
          if (last_space != SIZE_MAX && last_space > b) {
            lines.push_back({b, last_space});
            b = last_space + 1;
          } else {
            lines.push_back({b, e});
            b = e;
          }
          while (b < k && items[b].cp == ' ') ++b;  // the spaces at the break are not drawn
          continue;
        }
      }
      lines.push_back({b, k});
      break;
    }
    start = k + 1;
  }

  // Line metrics and the block's size.
  float block_h = 0, block_w = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& ln = lines[i];
    ln.width = width_of(ln.begin, ln.end);
    float gap = 0;
    // A line takes the largest extents among its characters, so mixed sizes share one baseline.
    // Descent is zero or below, hence the min.
    auto take = [&](const Impl::Face& f, float px) {
      const float s = f.em_scale(px);
      ln.ascent = std::max(ln.ascent, static_cast<float>(f.ascent) * s);
      ln.descent = std::min(ln.descent, static_cast<float>(f.descent) * s);
      gap = std::max(gap, static_cast<float>(f.line_gap) * s);
    };
    for (std::size_t k = ln.begin; k < ln.end; ++k) take(im.faces[items[k].face], items[k].px_y);
    if (ln.begin == ln.end) take(im.faces[0], static_cast<float>(settings.base_size) * sy);
    ln.height = ln.ascent - ln.descent + gap;
    block_w = std::max(block_w, ln.width);
    // Spacing stretches the step to the next line, so the last line counts plainly: three lines of
    // 20 at spacing 1.5 make 30 + 30 + 20 = 80.
    block_h += i + 1 < lines.size() ? ln.height * settings.line_spacing : ln.height;
  }
  out.size = {block_w, std::max(block_h, 0.0f)};
  out.line_count = static_cast<int>(lines.size());

  const Rect& box = settings.box;
  const int a = static_cast<int>(settings.alignment);
  // Depends on the enum's order: value 5 gives column 2 and row 1, which is right and middle.
  const int column = a % 3, row = a / 3;  // TextAnchor runs upper…lower, left…right
  float top = box.y + box.height;
  // `top` is the upper edge of the block, with y up. In a box from 0 to 100, a block 40 high
  // starts at 100 for upper, 70 for middle and 40 for lower. Taller text runs out of the box;
  // nothing is clipped here.
  if (row == 1) top = box.y + box.height * 0.5f + out.size.y * 0.5f;
  if (row == 2) top = box.y + out.size.y;
  for (const Line& ln : lines) {
    float x = box.x;
    if (column == 1) x = box.x + (box.width - ln.width) * 0.5f;
    if (column == 2) x = box.x + box.width - ln.width;
    // Line starts and baselines snap to whole pixels to keep text sharp; within a line, advances
    // stay fractional so that the width matches the measured one.
    x = std::round(x);
    const float baseline = std::round(top - ln.ascent);
    for (std::size_t k = ln.begin; k < ln.end; ++k) {
      const Item& it = items[k];
      if (k > ln.begin) x += it.kern;
      const stbtt_packedchar& pc = im.faces[it.face].packed[it.size][it.slot];
      // Glyphs without ink, such as the space, get no quad but still move x below.
      if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
        const float fx = it.px_x / static_cast<float>(im.sizes[it.size]);
        const float fy = it.px_y / static_cast<float>(im.sizes[it.size]);
        GlyphQuad q;
        q.x0 = x + pc.xoff * fx;
        q.x1 = x + pc.xoff2 * fx;
        // Baked offsets count downwards from the baseline while the layout's y goes up, hence the
        // minus. With baseline 100 and scale 1, yoff -15 puts the top at 115 and yoff2 3 puts the
        // bottom at 97.
        q.y1 = baseline - pc.yoff * fy;
        q.y0 = baseline - pc.yoff2 * fy;
        q.u0 = static_cast<float>(pc.x0) / static_cast<float>(im.width);
        q.v0 = static_cast<float>(pc.y0) / static_cast<float>(im.height);
        q.u1 = static_cast<float>(pc.x1) / static_cast<float>(im.width);
        q.v1 = static_cast<float>(pc.y1) / static_cast<float>(im.height);
        if (it.italic) {
          // An edge 15 above the baseline shifts 3 right and one 3 below shifts 0.6 left, so the
          // glyph pivots on the baseline. The advance is unchanged.
          q.slant_top = (q.y1 - baseline) * kItalicSlant;
          q.slant_bottom = (q.y0 - baseline) * kItalicSlant;
        }
        q.run = it.run;
        out.glyphs.push_back(q);
      }
      x += it.advance;
    }
    top -= ln.height * settings.line_spacing;
  }
  return out;
}

Vector2 FontAtlas::measure(std::string_view text, float pixel_size, bool bold) const {
  TextRun run;
  run.text = std::string(text);
  // The size goes in through the scale, so fractional sizes work. Wrapping is off by default, so
  // the empty box does not matter, and empty text measures zero wide and one line high.
  run.size = 1;
  run.bold = bold;
  TextLayoutSettings s;
  s.scale = {pixel_size, pixel_size};
  s.base_size = 1;
  return layout({run}, s).size;
}

}  // namespace engine
