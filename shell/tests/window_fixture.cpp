#include "shell/tests/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

namespace kap::shell::testing {

namespace {

// The smallest animated-picture file: one white pixel.
const unsigned char kOnePixelGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// The state suffixes are checked before the token files. Any other picture gets a pale fill unlike
// the named colours.
QColor ColourFor(const QString& file) {
  if (file.endsWith(QLatin1String("_dis.png"))) return kGreyImage;
  if (file.endsWith(QLatin1String("_green.png"))) return kGreenImage;
  if (file.endsWith(QLatin1String("_red.png"))) return kRedImage;
  if (file == TokenFile(1)) return kToken1;
  if (file == TokenFile(2)) return kToken2;
  return QColor(250, 250, 210);
}

}  // namespace

void CopyShippedSaves() {
  // copy_file uses no overwrite option, so it throws when a file already exists in "saves".
  std::filesystem::create_directories("saves");
  for (const char* name : {"records.rec", "showuser.mem"}) {
    std::filesystem::copy_file(std::filesystem::path(KAP_SHIPPED_SAVES_DIR) / name,
                               std::filesystem::path("saves") / name);
  }
}

void WriteStandInPictures(const QStringList& files) {
  for (const QString& file : files) {
    // Creates any missing parent folders so nested picture paths can be written.
    QDir().mkpath(QFileInfo(file).path());
    if (file.endsWith(QLatin1String(".gif"))) {
      QFile out(file);
      // A file that cannot be opened is skipped without notice.
      if (out.open(QIODevice::WriteOnly))
        out.write(reinterpret_cast<const char*>(kOnePixelGif), sizeof kOnePixelGif);
      continue;
    }
    // Small firm logos leave the frame's colour to be seen around them.
    const QSize size = file.contains(QLatin1String("firm_")) ? QSize(8, 8) : QSize(30, 30);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(ColourFor(file));
    // QImage::save picks the format from the extension.
    picture.save(file);
  }
}

WindowFixture::WindowFixture(bool real_pictures) {
  game = std::make_unique<sim::HeadlessGame>(dir.Path() / "game", KAP_SHIPPED_SAVES_DIR);
  if (real_pictures) {
    // Throws if the program folder has no imgs folder.
    std::filesystem::copy(std::filesystem::path(KAP_PROGRAM_FOLDER) / "imgs", "imgs",
                          std::filesystem::copy_options::recursive);
  } else {
    WriteStandInPictures(Pictures::WindowFiles());
  }
  // Loads only after the files above exist.
  pictures.Load(Pictures::WindowFiles());
  WindowServices services;
  // The window keeps a pointer into the game, so the game must outlive the window.
  services.display_mode = &game->display_mode;
  services.restore_desktop = [this] { events.push_back("restore"); };
  services.exit_process = [this](int code) { events.push_back("exit " + std::to_string(code)); };
  services.tray_available = [this] { return tray_available; };
  services.music = [this](bool on) { events.push_back(on ? "music on" : "music off"); };
  services.music_hide = [this] { events.push_back("music hide"); };
  services.music_restore = [this] { events.push_back("music restore"); };
  services.open_with_shell = [this](const QString& file) {
    events.push_back("open " + file.toStdString());
  };
  // A multiplayer launch always reports failure.
  services.launch_multiplayer = [] { return false; };
  services.site_address = QStringLiteral("https://site.example");
  services.help_file = QStringLiteral("help/index.html");
  window =
      std::make_unique<MainWindow>(game->GetGame(), game->clock, pictures, std::move(services));
  // A fixed client size keeps grabs and click positions stable.
  window->setFixedSize(layout::kClient);
  window->show();
  // One refresh so the board is drawn before the first test step.
  window->Refresh();
}

WindowFixture::~WindowFixture() {
  // The window goes first because it refers to the game, its clock and its display mode.
  window.reset();
  game.reset();
}

void WindowFixture::StartTwoPeople() {
  // Queued before Start because the new-game box that Start opens takes this answer.
  game->modules->QueueAnswer(ModuleId::NewGameBox, {{"Computer", 0},
                                                    {"Mon1", std::string("Анна")},
                                                    {"Mon2", std::string("Борис")},
                                                    {"Dice", 0}});
  window->RunCommand(Command::Start);
}

void WindowFixture::Throw(int player, int face) {
  // Any player other than 1 uses Player2's die. The face must be queued before the click that
  // throws.
  game->dice.QueueFace(player == 1 ? DieId::Player1 : DieId::Player2, face);
  QTest::mouseClick(window->Board()->Image(player, Action::Throw), Qt::LeftButton);
}

QImage WindowFixture::GrabBoard() {
  // Scaled to the logical board size so pixel checks do not depend on the device pixel ratio.
  return window->Board()->grab().toImage().scaled(layout::kBoard.size());
}

}  // namespace kap::shell::testing
