/*
 * Writes generated pictures as files below one root folder and records every name it prepares.
 * Png, Jpeg and Gif each call Prepare first, which creates any subfolders in the name and appends
 * the name to the list returned by Written(). The constructor creates the root folder and throws
 * if it cannot.
 */
#include "assets/gen/sink.h"

#include <QFileInfo>
#include <stdexcept>

#include "assets/gen/gif_writer.h"

namespace kap::assets {

Sink::Sink(const QString& root) : root_(root) {
  if (!root_.mkpath(".")) throw std::runtime_error("cannot create " + root.toStdString());
}

// A name may contain subfolders; they are created before writing. The name is recorded before the
// file itself is written.
QString Sink::Prepare(const QString& name) {
  const QString path = root_.filePath(name);
  if (!QDir().mkpath(QFileInfo(path).path()))
    throw std::runtime_error("cannot create folder for " + path.toStdString());
  written_.push_back(name);
  return path;
}

void Sink::Png(const QString& name, const QImage& img) {
  const QString path = Prepare(name);
  // ARGB32 keeps the alpha channel in the PNG.
  if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

void Sink::Jpeg(const QString& name, const QImage& img) {
  const QString path = Prepare(name);
  // JPEG has no alpha, so the image is flattened to RGB32 and saved at quality 92.
  if (!img.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 92)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

void Sink::Gif(const QString& name, const std::vector<QImage>& frames, int delay_ms) {
  WriteGif(Prepare(name), frames, delay_ms);
}

}  // namespace kap::assets
