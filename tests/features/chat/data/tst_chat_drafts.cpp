// The drafts file: what is kept where, when it is written, and what a damaged file gives.

#include "app_directories.h"
#include "chat_drafts.h"
#include "manual_clock.h"
#include "private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Compared as an exact mode, so one extra bit for the group or for others fails the test.
constexpr QFileDevice::Permissions kUserFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// QFile::permissions reports the rights of the current user next to those of the owner. The user
// bits are masked out so that the rest can be compared with kUserFile.
QFileDevice::Permissions modeOf(const QString &path) {
  return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

class TestChatDrafts : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Built from the path of m_dir, so it has to be declared after it.
  StandardAppDirectories m_directories = StandardAppDirectories::at(m_dir.path());
  ManualClock m_clock;

  QString pathOf(qint64 own) const { return m_dir.filePath(ChatDrafts::fileName(own)); }

private slots:
  // QTest calls this before each test and each data row. The directory is shared by them all, so
  // files left for accounts 7 and 8 would leak into the next test.
  void init() {
    for (qint64 own : {7, 8})
      QFile::remove(pathOf(own));
  }

  // The arguments of setText are the own id, the peer and the text. A second object on the same
  // directory plays the restart.
  void writtenAfterAPauseReadBackAfterARestart() {
    {
      ChatDrafts drafts(m_clock, &m_directories);
      QSignalSpy changed(&drafts, &ChatDrafts::changed);
      drafts.setText(7, 100, QStringLiteral("полови"));
      drafts.setText(7, 100, QStringLiteral("половина ответа 🙂\nвторая строка"));
      drafts.setText(7, 200, QStringLiteral("другому"));
      drafts.setText(8, 100, QStringLiteral("другой аккаунт"));
      // Each call changed something, so there are four signals, even though the first two calls
      // are for the same peer.
      QCOMPARE(changed.size(), 4);
      QCOMPARE(changed.at(0), (QVariantList{qint64(7), qint64(100)}));
      // Typing goes on: nothing is written before the pause is over.
      m_clock.advance(ChatDrafts::kSaveDelay - 1ms);
      QVERIFY(!QFileInfo::exists(pathOf(7)));
      // This last millisecond completes the delay, and the files of both accounts are written.
      m_clock.advance(1ms);
      QVERIFY(QFileInfo::exists(pathOf(7)));
      QCOMPARE(modeOf(pathOf(7)), kUserFile);
      QCOMPARE(modeOf(pathOf(8)), kUserFile);
    }
    ChatDrafts restarted(m_clock, &m_directories);
    QCOMPARE(restarted.text(7, 100), QStringLiteral("половина ответа 🙂\nвторая строка"));
    QCOMPARE(restarted.text(7, 200), QStringLiteral("другому"));
    QCOMPARE(restarted.text(8, 100), QStringLiteral("другой аккаунт"));
    QCOMPARE(restarted.text(8, 200), QString());
  }

  // The clock does not move here, so the text can reach the file only through the destructor.
  void whatStillWaitsIsWrittenWhenTheDraftsGo() {
    {
      ChatDrafts drafts(m_clock, &m_directories);
      drafts.setText(7, 100, QStringLiteral("перед выходом"));
    }
    QCOMPARE(ChatDrafts(m_clock, &m_directories).text(7, 100), QStringLiteral("перед выходом"));
  }

  void clearingRemovesTheDraftAndTheLastOneTheFile() {
    ChatDrafts drafts(m_clock, &m_directories);
    drafts.setText(7, 100, QStringLiteral("один"));
    drafts.setText(7, 200, QStringLiteral("два"));
    drafts.flush();
    QSignalSpy changed(&drafts, &ChatDrafts::changed);
    // Text made only of white space counts as no draft, so this call removes the entry and gives
    // the one signal.
    drafts.setText(7, 100, QStringLiteral("  \n "));
    drafts.setText(7, 100, QString()); // already gone: no news
    QCOMPARE(changed.size(), 1);
    drafts.flush();
    // The draft for peer 200 still keeps the file in place; the file goes once that one is cleared
    // too.
    QCOMPARE(ChatDrafts(m_clock, &m_directories).text(7, 100), QString());
    drafts.setText(7, 200, QString());
    drafts.flush();
    QVERIFY(!QFileInfo::exists(pathOf(7)));
  }

  void aFileThatDoesNotReadGivesNoDrafts_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kept"); // the draft for peer 100 that survives, if any
    QTest::newRow("not JSON") << QByteArray("{\"100\": \"обре") << QString();
    QTest::newRow("an array") << QByteArray("[\"100\"]") << QString();
    // Bad entries are dropped one by one: a key that is no number, values that are not text, and a
    // key above 9223372036854775807, the largest qint64. The good entry beside them stays.
    QTest::newRow("bad entries beside a good one")
        << QByteArray(R"({"100":"цел","x":"a","200":5,"300":{"t":1},"99999999999999999999":"b"})")
        << QStringLiteral("цел");
  }
  void aFileThatDoesNotReadGivesNoDrafts() {
    QFETCH(QByteArray, content);
    QFETCH(QString, kept);
    QVERIFY(PrivateFiles::write(pathOf(7), content));
    ChatDrafts drafts(m_clock, &m_directories);
    QCOMPARE(drafts.text(7, 100), kept);
    // In the last row the file holds the number 5 for this peer, which is not turned into text.
    QCOMPARE(drafts.text(7, 200), QString());
    // The next change writes a good file over it.
    drafts.setText(7, 400, QStringLiteral("новый"));
    drafts.flush();
    // Decodes the file itself, without a second ChatDrafts. A failed read becomes empty content,
    // and the comparison then fails.
    QCOMPARE(ChatDrafts::decode(PrivateFiles::read(pathOf(7)).value_or(QByteArray())).value(400), QStringLiteral("новый"));
  }

  // The content is well-formed JSON, so its size alone gets it refused: the ten bytes around the
  // letters take it past the limit.
  void anOversizedFileIsNotRead() {
    QFile file(pathOf(7));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"100\":\"");
    file.write(QByteArray(ChatDrafts::kMaxFileSize, 'a'));
    file.write("\"}");
    file.close();
    QCOMPARE(ChatDrafts(m_clock, &m_directories).text(7, 100), QString());
  }

  // With no directories given, the save delay may pass without losing the text held in memory.
  void withoutADirectoryTheyLiveForTheProcess() {
    ChatDrafts drafts(m_clock, nullptr);
    drafts.setText(7, 100, QStringLiteral("в памяти"));
    m_clock.advance(ChatDrafts::kSaveDelay);
    QCOMPARE(drafts.text(7, 100), QStringLiteral("в памяти"));
  }
};

QTEST_GUILESS_MAIN(TestChatDrafts)
#include "tst_chat_drafts.moc"
