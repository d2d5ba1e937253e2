#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace kap::assets {

// Where the pictures go: every file is written below one folder, and the
// written names are kept for the contact sheet.
class Sink {
 public:
  explicit Sink(const QString& root);
  void Png(const QString& name, const QImage& img);
  void Jpeg(const QString& name, const QImage& img);
  void Gif(const QString& name, const std::vector<QImage>& frames, int delay_ms);
  const std::vector<QString>& Written() const { return written_; }

 private:
  QString Prepare(const QString& name);
  QDir root_;
  std::vector<QString> written_;
};

// A firm's logo (64 x 45), also shown on the intro panel.
QImage FirmLogo(int cell);

void DrawBoardPictures(Sink& sink);  // firms, special cells, marks, dice, tokens
void DrawPanelPictures(Sink& sink);  // splash, intro, result, actions, buttons, boxes, icons
void DrawCardPictures(Sink& sink);   // the card room

}  // namespace kap::assets
