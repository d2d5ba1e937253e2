#include "assets/gen/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace kap::assets {
namespace {

struct Bucket {
  long r = 0, g = 0, b = 0, n = 0;
};

int Key(QRgb c) {
  return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
}

// Popularity palette over 15-bit buckets, each entry the mean of its bucket.
// Enough for our flat-shaded drawings; anti-aliased edges map to the nearest.
std::vector<QRgb> BuildPalette(const std::vector<QImage>& frames, int capacity) {
  std::unordered_map<int, Bucket> buckets;
  for (const QImage& f : frames) {
    for (int y = 0; y < f.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < f.width(); ++x) {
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
  std::sort(all.begin(), all.end(), [](const Bucket& a, const Bucket& b) { return a.n > b.n; });
  if (static_cast<int>(all.size()) > capacity) all.resize(capacity);
  std::vector<QRgb> palette;
  for (const Bucket& b : all) palette.push_back(qRgb(b.r / b.n, b.g / b.n, b.b / b.n));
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
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

void Check(int result, GifFileType* gif, const QString& path, const char* what) {
  if (result == GIF_OK) return;
  int err = 0;
  EGifCloseFile(gif, &err);
  throw std::runtime_error(QString("%1: %2 failed").arg(path, what).toStdString());
}

}  // namespace

void WriteGif(const QString& path, const std::vector<QImage>& input, int delay_ms) {
  if (input.empty()) throw std::runtime_error("no frames for " + path.toStdString());
  std::vector<QImage> frames;
  for (const QImage& f : input) frames.push_back(f.convertToFormat(QImage::Format_ARGB32));
  const int w = frames[0].width();
  const int h = frames[0].height();
  bool transparent = false;
  for (const QImage& f : frames) {
    if (f.size() != frames[0].size())
      throw std::runtime_error("frame sizes differ in " + path.toStdString());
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
  const int capacity = transparent ? 255 : 256;
  std::vector<QRgb> palette = BuildPalette(frames, capacity);
  const int transparent_index =
      transparent ? static_cast<int>(palette.size()) : NO_TRANSPARENT_COLOR;
  if (transparent) palette.push_back(qRgb(255, 255, 255));

  std::array<GifColorType, 256> colours{};
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(qRed(palette[i])),
                  static_cast<GifByteType>(qGreen(palette[i])),
                  static_cast<GifByteType>(qBlue(palette[i]))};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  int err = 0;
  GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &err);
  if (!gif) {
    GifFreeMapObject(map);
    throw std::runtime_error("cannot create " + path.toStdString());
  }
  EGifSetGifVersion(gif, true);
  const int screen = EGifPutScreenDesc(gif, w, h, 8, 0, map);
  GifFreeMapObject(map);
  Check(screen, gif, path, "screen descriptor");

  // Loop for ever (the Netscape application extension).
  static const unsigned char kApp[] = "NETSCAPE2.0";
  static const unsigned char kLoop[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, path, "loop leader");
  Check(EGifPutExtensionBlock(gif, 11, kApp), gif, path, "loop block");
  Check(EGifPutExtensionBlock(gif, 3, kLoop), gif, path, "loop count");
  Check(EGifPutExtensionTrailer(gif), gif, path, "loop trailer");

  std::unordered_map<QRgb, int> cache;
  std::vector<GifPixelType> row(w);
  for (const QImage& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay_ms / 10;
    gcb.TransparentColor = transparent_index;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), gif, path, "frame control");
    Check(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), gif, path, "frame descriptor");
    for (int y = 0; y < h; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        if (transparent && qAlpha(line[x]) < 128) {
          row[x] = static_cast<GifPixelType>(transparent_index);
          continue;
        }
        const QRgb c = line[x] | 0xff000000u;
        auto it = cache.find(c);
        if (it == cache.end()) it = cache.emplace(c, Nearest(palette, c)).first;
        row[x] = static_cast<GifPixelType>(it->second);
      }
      Check(EGifPutLine(gif, row.data(), w), gif, path, "pixel row");
    }
  }
  if (EGifCloseFile(gif, &err) != GIF_OK)
    throw std::runtime_error("cannot finish " + path.toStdString());
}

}  // namespace kap::assets
