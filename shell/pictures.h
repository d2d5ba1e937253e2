#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMovie>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace kap::shell {

// A picture the program cannot start without; the message names the file.
class MissingPicture : public std::runtime_error {
 public:
  explicit MissingPicture(const QString& file);
  const QString& File() const { return file_; }

 private:
  QString file_;
};

// The message shown when a picture is missing.
QString MissingPictureMessage(const QString& file);

// The window's pictures, read from "imgs/" of the working folder. Everything
// the board and the bottom bar draw is read at start-up, so a missing file
// stops the start rather than a game in progress.
class Pictures {
 public:
  // Every still picture and animation the main window draws, in the order
  // the start-up reads them (the result animation and the intro first).
  static QStringList WindowFiles();

  // Reads `files`; throws MissingPicture for the first that cannot be read.
  void Load(const QStringList& files);
  // A picture read before; an empty pixmap for one that was not (nor for a
  // large one, see Decoded).
  const QPixmap& Get(const QString& file) const;
  // A large picture drawn only on the board's rare full repaints (the intro
  // panel, 2.6 MB decoded): its file's bytes are kept and decoded for each
  // drawing, so it holds no memory in between. A null image for a picture
  // not read.
  QImage Decoded(const QString& file) const;
  // The pictures kept so: the intro, and the result animation, whose
  // frames are decoded as it plays (its movie shows no frame before it is
  // first started or jumped to).
  static bool KeptCompressed(const QString& file);
  // An animation read before, or nullptr.
  QMovie* Movie(const QString& file) const;

 private:
  QHash<QString, QPixmap> stills_;
  QHash<QString, QByteArray> compressed_;
  QHash<QString, std::shared_ptr<QMovie>> movies_;
};

// File names of the board's pictures.
QString FirmLogoFile(int cell);
QString SpecialCellFile(int cell);
QString DieFaceFile(int player, int face);
QString LotteryDieFile(int face);
QString TokenFile(int player);
QString ButtonFile(const char* word);

inline constexpr const char* kLogoFile = "imgs/logo.png";
inline constexpr const char* kIntroFile = "imgs/img1.jpg";
inline constexpr const char* kResultFile = "imgs/img2.gif";
inline constexpr const char* kBranchFile = "imgs/branch.gif";
inline constexpr const char* kStrongboxFile = "imgs/strongbox.png";
inline constexpr const char* kLotteryHiddenFile = "imgs/lotto_hidden.png";
// The frame a still branch mark and the strongbox show.
inline constexpr int kStillFrame = 7;

}  // namespace kap::shell
