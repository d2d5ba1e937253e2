/*
 * Writes a list of equal-sized frames as an animated GIF that loops forever, using giflib.
 * BuildPalette reduces the colours of every frame to one global palette by median cut over 15-bit
 * buckets, and Nearest maps each pixel to a palette index. WriteGif writes in this order: the
 * screen descriptor, the loop extension, then a control block, image descriptor and rows for each
 * frame, and finally closes the file. Any giflib failure goes through Check, which closes the file
 * and throws.
 */
#include "assets/gen/gif_writer.h"

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace kap::assets {
namespace {

// Holds running channel sums and a pixel count. Channel gives the mean, so n must be non-zero
// before it is called.
struct Bucket {
  long r = 0, g = 0, b = 0, n = 0;
  int Channel(int c) const { return static_cast<int>((c == 0 ? r : c == 1 ? g : b) / n); }
};

int Key(QRgb c) {
  // Keeps the top 5 bits of each channel. Example: (255, 128, 7) gives 31 << 10 | 16 << 5 | 0 =
  // 32256.
  return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

// Median cut over 15-bit buckets: the box with the widest spread of colour
// (weighted by how many pixels it holds) is split at its median until the
// palette is full; each entry is the mean of its box.
std::vector<QRgb> BuildPalette(const std::vector<QImage>& frames, int capacity) {
  std::unordered_map<int, Bucket> buckets;
  for (const QImage& f : frames) {
    for (int y = 0; y < f.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < f.width(); ++x) {
        // Pixels with alpha below 128 add nothing to the palette; WriteGif uses the same threshold
        // to send them to the transparent slot.
        if (qAlpha(line[x]) < 128) continue;
        Bucket& b = buckets[Key(line[x])];
        b.r += qRed(line[x]);
        b.g += qGreen(line[x]);
        b.b += qBlue(line[x]);
        ++b.n;
      }
    }
  }
  std::vector<Bucket> all;
  all.reserve(buckets.size());
  for (const auto& [key, b] : buckets) all.push_back(b);
  // Sorting by mean colour makes the result independent of the unordered_map's iteration order.
  std::sort(all.begin(), all.end(), [](const Bucket& a, const Bucket& b) {
    return std::tuple(a.r / a.n, a.g / a.n, a.b / a.n) <
           std::tuple(b.r / b.n, b.g / b.n, b.b / b.n);
  });
  struct Box {
    size_t begin, end;  // into all
    int channel = 0;
    long score = 0;  // spread x pixels; 0 when it cannot be split
  };
  // Picks the channel with the widest min–max range of bucket means; on a tie the lower channel
  // (red first) wins.
  auto measure = [&](Box& box) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    long pixels = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], all[i].Channel(c));
        hi[c] = std::max(hi[c], all[i].Channel(c));
      }
      pixels += all[i].n;
    }
    box.channel = 0;
    for (int c = 1; c < 3; ++c) {
      if (hi[c] - lo[c] > hi[box.channel] - lo[box.channel]) box.channel = c;
    }
    const long spread = hi[box.channel] - lo[box.channel];
    // Example: a spread of 40 over 100 pixels scores 160000. A box holding one bucket scores 0 and
    // is never split.
    box.score = box.end - box.begin > 1 ? spread * spread * pixels : 0;
  };
  std::vector<Box> boxes = {{0, all.size()}};
  measure(boxes[0]);
  while (static_cast<int>(boxes.size()) < capacity) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.score < b.score; });
    // If no box can be split, the palette stays smaller than capacity.
    if (widest->score == 0) break;
    Box box = *widest;
    const int c = box.channel;
    // Only this box's range is re-sorted. Box ranges never overlap, so the other boxes keep their
    // buckets.
    std::sort(all.begin() + box.begin, all.begin() + box.end,
              [c](const Bucket& a, const Bucket& b) { return a.Channel(c) < b.Channel(c); });
    long total = 0, half = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += all[i].n;
    // The cut is the first point where the pixels before it reach half the total. It stays within
    // begin+1 … end−1, so both halves are non-empty. Example: counts 5, 1, 1, 1 cut after the
    // first bucket.
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      half += all[i].n;
      cut = i + 1;
      if (2 * half >= total) break;
    }
    Box first{box.begin, cut}, second{cut, box.end};
    measure(first);
    measure(second);
    *widest = first;
    boxes.push_back(second);
  }
  std::vector<QRgb> palette;
  for (const Box& box : boxes) {
    Bucket sum;
    for (size_t i = box.begin; i < box.end; ++i) {
      sum.r += all[i].r, sum.g += all[i].g, sum.b += all[i].b, sum.n += all[i].n;
    }
    if (sum.n > 0) palette.push_back(qRgb(sum.r / sum.n, sum.g / sum.n, sum.b / sum.n));
  }
  // When no pixel is opaque there are no buckets and no box has pixels, so a single black entry is
  // used.
  if (palette.empty()) palette.push_back(qRgb(0, 0, 0));
  return palette;
}

int Nearest(const std::vector<QRgb>& palette, QRgb c) {
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const long dr = qRed(c) - qRed(palette[i]);
    const long dg = qGreen(c) - qGreen(palette[i]);
    const long db = qBlue(c) - qBlue(palette[i]);
    // Squared distance with weights 3:4:2 for red, green and blue. The strict < keeps the lowest
    // index on a tie.
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// On failure the handle is closed before throwing, so the caller must not touch gif again.
void Check(int result, GifFileType* gif, const QString& path, const char* what) {
  if (result == GIF_OK) return;
  int err = 0;
  EGifCloseFile(gif, &err);
  throw std::runtime_error(QString("%1: %2 failed").arg(path, what).toStdString());
}

}  // namespace

void WriteGif(const QString& path, const std::vector<QImage>& input, int delay_ms) {
  // With no frames there is no size to take.
  if (input.empty()) throw std::runtime_error("no frames for " + path.toStdString());
  std::vector<QImage> frames;
  // Converting every frame to ARGB32 lets the scan lines below be read as QRgb arrays.
  for (const QImage& f : input) frames.push_back(f.convertToFormat(QImage::Format_ARGB32));
  const int w = frames[0].width();
  const int h = frames[0].height();
  bool transparent = false;
  for (const QImage& f : frames) {
    if (f.size() != frames[0].size())
      throw std::runtime_error("frame sizes differ in " + path.toStdString());
    // The alpha scan stops once any transparent pixel has been found, but the size check above
    // still runs for every frame.
    for (int y = 0; y < h && !transparent; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        if (qAlpha(line[x]) < 128) {
          transparent = true;
          break;
        }
      }
    }
  }
  // One slot is held back for transparency, so the transparent index (palette.size()) is at most
  // 255.
  const int capacity = transparent ? 255 : 256;
  std::vector<QRgb> palette = BuildPalette(frames, capacity);
  // The transparent slot comes after the real colours and is never chosen
  // for an opaque pixel (its white would otherwise swallow opaque white).
  const int transparent_index =
      transparent ? static_cast<int>(palette.size()) : NO_TRANSPARENT_COLOR;

  std::array<GifColorType, 256> colours{};
  if (transparent) colours[transparent_index] = {255, 255, 255};
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(qRed(palette[i])),
                  static_cast<GifByteType>(qGreen(palette[i])),
                  static_cast<GifByteType>(qBlue(palette[i]))};
  }
  // The map always has 256 entries; any slot not used by the palette stays black.
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  int err = 0;
  GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &err);
  if (!gif) {
    GifFreeMapObject(map);
    throw std::runtime_error("cannot create " + path.toStdString());
  }
  EGifSetGifVersion(gif, true);
  // The screen uses 8-bit colour resolution and background index 0. The map is freed before the
  // result is checked, so it is released on both paths.
  const int screen = EGifPutScreenDesc(gif, w, h, 8, 0, map);
  GifFreeMapObject(map);
  Check(screen, gif, path, "screen descriptor");

  // Loop for ever (the Netscape application extension).
  static const unsigned char kApp[] = "NETSCAPE2.0";
  // Sub-block 1 followed by a 16-bit little-endian loop count of 0, meaning endless looping.
  static const unsigned char kLoop[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, path, "loop leader");
  // Eleven bytes: the application name without its terminating NUL.
  Check(EGifPutExtensionBlock(gif, 11, kApp), gif, path, "loop block");
  Check(EGifPutExtensionBlock(gif, 3, kLoop), gif, path, "loop count");
  Check(EGifPutExtensionTrailer(gif), gif, path, "loop trailer");

  // The cache persists across frames, so each distinct opaque colour is searched in the palette
  // only once.
  std::unordered_map<QRgb, int> cache;
  std::vector<GifPixelType> row(w);
  for (const QImage& f : frames) {
    GraphicsControlBlock gcb{};
    // Restoring to background when there is transparency stops the previous frame from showing
    // through the transparent pixels.
    gcb.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    // GIF delays are in hundredths of a second, so 75 ms becomes 7.
    gcb.DelayTime = delay_ms / 10;
    gcb.TransparentColor = transparent_index;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), gif, path, "frame control");
    // Each frame covers the whole screen, is not interlaced and has no local colour map.
    Check(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), gif, path, "frame descriptor");
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        if (transparent && qAlpha(line[x]) < 128) {
          row[x] = static_cast<GifPixelType>(transparent_index);
          continue;
        }
        // Forcing alpha opaque makes a pixel with partial alpha of 128 or more share a cache entry
        // with its opaque colour.
        const QRgb c = line[x] | 0xff000000u;
        auto it = cache.find(c);
        if (it == cache.end()) it = cache.emplace(c, Nearest(palette, c)).first;
        row[x] = static_cast<GifPixelType>(it->second);
      }
      Check(EGifPutLine(gif, row.data(), w), gif, path, "pixel row");
    }
  }
  // Only here is the file complete; a failed close leaves it unusable.
  if (EGifCloseFile(gif, &err) != GIF_OK)
    throw std::runtime_error("cannot finish " + path.toStdString());
  // giflib creates the file for its owner only; the pictures are installed
  // for every account to read.
  if (::chmod(path.toLocal8Bit().constData(), 0644) != 0)
    throw std::runtime_error("cannot make " + path.toStdString() + " readable");
}

}  // namespace kap::assets
