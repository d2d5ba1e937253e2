/*
 * Lists the picture files the main window needs and reads each one at start-up into one of three
 * stores by kind. GIFs become QMovie objects, the intro and result pictures keep their file bytes,
 * and every other file becomes a decoded QPixmap. Load throws MissingPicture at the first file
 * that cannot be read, and the exception's message comes from MissingPictureMessage. Get, Decoded
 * and Movie each look only in their own store, and a miss gives an empty pixmap, a null image or
 * nullptr.
 */
#include "shell/pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "core/action_images.h"
#include "core/board.h"

namespace kap::shell {

MissingPicture::MissingPicture(const QString& file)
    : std::runtime_error(MissingPictureMessage(file).toStdString()), file_(file) {}

QString MissingPictureMessage(const QString& file) {
  return QStringLiteral("Не удаётся открыть файл рисунка \"%1\". Переустановите программу.")
      .arg(file);
}

QString FirmLogoFile(int cell) {
  // The cell is zero-padded to two digits, so cell 5 gives imgs/firm_05.png.
  return QStringLiteral("imgs/firm_%1.png").arg(cell, 2, 10, QLatin1Char('0'));
}
QString SpecialCellFile(int cell) {
  return QStringLiteral("imgs/cell_%1.gif").arg(cell, 2, 10, QLatin1Char('0'));
}
QString DieFaceFile(int player, int face) {
  return QStringLiteral("imgs/die%1_%2.png").arg(player).arg(face);
}
QString LotteryDieFile(int face) {
  return QStringLiteral("imgs/lotto_die_%1.png").arg(face);
}
QString TokenFile(int player) {
  return QStringLiteral("imgs/token%1.png").arg(player);
}
QString ButtonFile(const char* word) {
  return QStringLiteral("imgs/btn_%1.png").arg(QLatin1String(word));
}

QStringList Pictures::WindowFiles() {
  QStringList files{kResultFile, kIntroFile};
  for (const auto& spec : kActionImages) {
    for (ImageForm form : {ImageForm::Grey, ImageForm::Offered}) {
      for (int player : {1, 2}) {
        const QString file = QString::fromStdString(ActionImageFile(spec.action, form, player));
        // Action images can share one file across forms or players, so each file is listed once
        // here; the later appends have no such check.
        if (!files.contains(file)) files << file;
      }
    }
  }
  for (int cell = 1; cell <= kCellCount; ++cell) {
    // Each cell from 1 to kCellCount adds exactly one file, either its firm logo or its
    // special-cell picture.
    files << (IsFirm(cell) ? FirmLogoFile(cell) : SpecialCellFile(cell));
  }
  files << kBranchFile << kStrongboxFile << kLotteryHiddenFile;
  for (int face = 1; face <= 6; ++face) {
    files << LotteryDieFile(face) << DieFaceFile(1, face) << DieFaceFile(2, face);
  }
  files << TokenFile(1) << TokenFile(2);
  for (const char* word : {"start", "records", "settings", "tray", "about", "help", "multiplayer",
                           "save", "load", "delete", "finish", "sound", "music"}) {
    files << ButtonFile(word);
  }
  return files;
}

void Pictures::Load(const QStringList& files) {
  for (const QString& file : files) {
    // Checked first, so a file that is absent throws before QMovie or QPixmap is tried on it.
    if (!QFileInfo(file).isFile()) throw MissingPicture(file);
    if (file.endsWith(QLatin1String(".gif"))) {
      auto movie = std::make_shared<QMovie>(file);
      if (!movie->isValid()) throw MissingPicture(file);
      if (KeptCompressed(file)) {
        // Twelve frames of 300 x 300 would stay decoded for good: this one
        // decodes as it plays. Its first frame is read here only to check it.
        if (QImageReader(file).read().isNull()) throw MissingPicture(file);
        movie->setCacheMode(QMovie::CacheNone);
      } else {
        // The small marks jump to their still frame, which needs the cache.
        movie->setCacheMode(QMovie::CacheAll);
        movie->jumpToFrame(0);
      }
      movies_.insert(file, movie);
    } else if (KeptCompressed(file)) {
      QFile source(file);
      if (!source.open(QIODevice::ReadOnly)) throw MissingPicture(file);
      const QByteArray bytes = source.readAll();
      // Decoded once here, so a damaged file stops the start as any other.
      if (QImage::fromData(bytes).isNull()) throw MissingPicture(file);
      compressed_.insert(file, bytes);
    } else {
      QPixmap picture;
      if (!picture.load(file)) throw MissingPicture(file);
      stills_.insert(file, picture);
    }
  }
}

const QPixmap& Pictures::Get(const QString& file) const {
  // Being a function-local static, the returned reference stays valid after a lookup that misses.
  static const QPixmap none;
  const auto found = stills_.constFind(file);
  return found == stills_.constEnd() ? none : *found;
}

bool Pictures::KeptCompressed(const QString& file) {
  // The path is compared as exact text, so the same file written with a different path is read as
  // an ordinary picture.
  return file == QLatin1String(kIntroFile) || file == QLatin1String(kResultFile);
}

QImage Pictures::Decoded(const QString& file) const {
  const auto found = compressed_.constFind(file);
  // The stored bytes are decoded again on every call.
  return found == compressed_.constEnd() ? QImage() : QImage::fromData(*found);
}

QMovie* Pictures::Movie(const QString& file) const {
  const auto found = movies_.constFind(file);
  // The hash owns the movie, so this pointer is valid only while this object lives and Load does
  // not read the same file again.
  return found == movies_.constEnd() ? nullptr : found->get();
}

}  // namespace kap::shell
