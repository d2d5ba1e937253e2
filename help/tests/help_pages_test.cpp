// The help pages parse as well-formed documents, carry what a browser needs,
// and every link inside them leads to a page and an anchor that exist.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// Set from the first argument left after gtest's own flags; when it is empty, the shipped-pages
// test stops at its first assertion.
QString g_folder;

// Facts gathered from one page during the parse: ids for anchor checks, links in document order,
// and the flags checked after parsing.
struct Page {
  QSet<QString> ids;
  QStringList links;  // href and src values
  QString title;
  bool russian = false;
  bool utf8 = false;
  bool styled = false;
};

// Problems of one page's text; fills `page` with what the links check needs.
QStringList ReadPage(const QString& name, const QByteArray& text, Page& page) {
  QStringList problems;
  QXmlStreamReader xml(text);
  // Text counts toward the title only between a title start tag and the next tag of any kind.
  bool in_title = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QXmlStreamAttributes attributes = xml.attributes();
      const QString element = xml.name().toString();
      if (element == QLatin1String("html")) {
        // The comparison is exact, so "RU" or "ru-RU" fail the check.
        page.russian = attributes.value(QLatin1String("lang")) == QLatin1String("ru");
      }
      if (element == QLatin1String("meta") &&
          attributes.value(QLatin1String("charset"))
                  .compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0) {
        page.utf8 = true;
      }
      if (element == QLatin1String("link") &&
          attributes.value(QLatin1String("rel")) == QLatin1String("stylesheet")) {
        page.styled = true;
      }
      in_title = element == QLatin1String("title");
      const QString id = attributes.value(QLatin1String("id")).toString();
      if (!id.isEmpty()) {
        // A repeated id is reported once for each repeat.
        if (page.ids.contains(id)) {
          problems << name + QStringLiteral(": id \"") + id + QStringLiteral("\" twice");
        }
        page.ids.insert(id);
      }
      // Attributes are taken from every element, so the stylesheet's href lands in `links` too;
      // that is why the walk skips targets that are not pages.
      for (const char* attribute : {"href", "src"}) {
        const QString link = attributes.value(QLatin1String(attribute)).toString();
        if (!link.isEmpty()) page.links << link;
      }
    } else if (xml.isCharacters() && in_title) {
      page.title += xml.text().toString().trimmed();
    } else if (xml.isEndElement()) {
      in_title = false;
    }
  }
  // The reader stops at the first error, so a malformed page keeps only what came before it and
  // may also report a missing title or other flags.
  if (xml.hasError()) {
    problems << QStringLiteral("%1:%2: %3").arg(name).arg(xml.lineNumber()).arg(xml.errorString());
  }
  if (page.title.isEmpty()) problems << name + QStringLiteral(": no title");
  if (!page.russian) problems << name + QStringLiteral(": not marked lang=\"ru\"");
  if (!page.utf8) problems << name + QStringLiteral(": no utf-8 charset");
  if (!page.styled) problems << name + QStringLiteral(": no stylesheet");
  return problems;
}

// Every problem of the pages in `folder`, starting from index.html: broken
// markup, links to missing files or anchors, pages nothing links to.
QStringList CheckHelpFolder(const QString& folder) {
  QStringList problems;
  const QDir dir(folder);
  QHash<QString, Page> pages;
  // Only *.html files are parsed. An unreadable one gets no entry, so links to it are neither
  // followed nor reported.
  for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
      problems << name + QStringLiteral(": cannot be read");
      continue;
    }
    // `pages[name]` creates the entry before reading, so a page with broken markup still takes
    // part in the link walk.
    problems << ReadPage(name, file.readAll(), pages[name]);
  }
  if (!pages.contains(QStringLiteral("index.html")))
    return problems << QStringLiteral("no index.html");

  // A breadth-first walk from index.html. `reached` holds every page ever queued, so each page's
  // links are read only once.
  QSet<QString> reached{QStringLiteral("index.html")};
  QStringList queue{QStringLiteral("index.html")};
  while (!queue.isEmpty()) {
    const QString from = queue.takeFirst();
    for (const QString& link : pages[from].links) {
      const QUrl url(link);
      // Any link with a scheme is only checked, never followed; "mailto:x", for example, is
      // reported as not https.
      if (!url.scheme().isEmpty()) {
        if (url.scheme() != QLatin1String("https")) {
          problems << from + QStringLiteral(": outside link not https: ") + link;
        }
        continue;
      }
      // A bare "#top" has an empty path and points back at the same page. A target must be a plain
      // file name in the folder, so "sub/a.html" is reported missing even if it exists.
      const QString target = url.path().isEmpty() ? from : url.path();
      if (target.contains(QLatin1Char('/')) || !dir.exists(target)) {
        problems << from + QStringLiteral(": link to a missing file: ") + link;
        continue;
      }
      // An existing file that is not a page, such as style.css, is neither checked for anchors nor
      // queued.
      if (!pages.contains(target)) continue;  // the stylesheet
      if (url.hasFragment() && !pages[target].ids.contains(url.fragment())) {
        problems << from + QStringLiteral(": link to a missing anchor: ") + link;
      }
      if (!reached.contains(target)) {
        reached.insert(target);
        queue << target;
      }
    }
  }
  // Pages that nothing reaches from index.html are reported, including pages that failed to parse.
  for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
    if (!reached.contains(it.key())) problems << it.key() + QStringLiteral(": nothing links to it");
  }
  return problems;
}

TEST(HelpPagesTest, ShippedPagesAreWellFormedAndLinked) {
  ASSERT_FALSE(g_folder.isEmpty()) << "pass the help folder";
  ASSERT_TRUE(QFile::exists(g_folder + QStringLiteral("/style.css")));
  const QStringList problems = CheckHelpFolder(g_folder);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The folder is built with four faults: a.html has only the id "here", gone.html does not exist,
// the p element in a.html is never closed, and orphan.html is not linked from anywhere.
TEST(HelpPagesTest, CheckerFindsBrokenPages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto write = [&](const char* name, const char* text) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  const char* head =
      "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"/><title>T</title>"
      "<link rel=\"stylesheet\" href=\"style.css\"/></head><body>";
  write("style.css", "");
  write("index.html", (std::string(head) +
                       "<a href=\"a.html#there\">a</a><a href=\"gone.html\">g</a></body></html>")
                          .c_str());
  write("a.html", (std::string(head) + "<p id=\"here\">unclosed</body></html>").c_str());
  write("orphan.html", (std::string(head) + "</body></html>").c_str());

  const QString problems = CheckHelpFolder(dir.path()).join(QLatin1Char('\n'));
  EXPECT_TRUE(problems.contains(QStringLiteral("missing anchor: a.html#there")));
  EXPECT_TRUE(problems.contains(QStringLiteral("missing file: gone.html")));
  EXPECT_TRUE(problems.contains(QStringLiteral("a.html:1:")));
  EXPECT_TRUE(problems.contains(QStringLiteral("orphan.html: nothing links to it")));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_folder = QString::fromLocal8Bit(argv[1]);
  return RUN_ALL_TESTS();
}
