/*
 * Checks how long a copied secret stays on the clipboard. One table-driven case copies a phrase,
 * moves a manual clock to 59 s, optionally copies something else, then either lets the last second
 * pass or destroys the owner. An in-memory clipboard shows the result: the secret must be gone,
 * but a later copy must survive.
 */
#include "manual_clock.h"
#include "platform_services.h"
#include "secret_clipboard.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

class MemoryClipboard final : public Clipboard {
public:
  void setText(const QString &text) override { held = text; }
  QString text() const override { return held; }
  QString held;
};

} // namespace

class TestSecretClipboard : public QObject {
  Q_OBJECT

private slots:
  void theSecretIsTakenBackOnlyWhileItIsStillThere_data() {
    QTest::addColumn<QString>("copiedLater"); // what the user puts there after the secret, if anything
    QTest::addColumn<bool>("quitEarly");      // the application ends before the minute is up
    QTest::addColumn<QString>("left");
    QTest::newRow("a minute passes") << QString() << false << QString();
    QTest::newRow("quit within the minute") << QString() << true << QString();
    QTest::newRow("something else copied since") << "my note" << false << "my note";
    QTest::newRow("something else, then quit") << "my note" << true << "my note";
  }

  void theSecretIsTakenBackOnlyWhileItIsStillThere() {
    QFETCH(QString, copiedLater);
    QFETCH(bool, quitEarly);
    QFETCH(QString, left);
    ManualClock clock;
    PlatformServices platform;
    auto board = std::make_unique<MemoryClipboard>();
    // The raw pointer is taken before the move gives the board to the platform, which outlives
    // every use of it here.
    MemoryClipboard *clipboard = board.get();
    platform.clipboard = std::move(board);
    // Held by pointer so that the quit rows can destroy it while the platform and the clock still
    // exist.
    auto secrets = std::make_unique<SecretClipboard>(&platform, &clock);

    secrets->copy(QStringLiteral("abandon ability able"));
    QCOMPARE(clipboard->held, QStringLiteral("abandon ability able"));
    clock.advance(59s);
    QCOMPARE(clipboard->held, QStringLiteral("abandon ability able"));
    // An empty value means no later copy; the secret is then still on the clipboard when the
    // minute ends.
    if (!copiedLater.isEmpty())
      clipboard->setText(copiedLater);
    if (quitEarly)
      secrets.reset();
    else
      clock.advance(1s);
    QCOMPARE(clipboard->held, left);
  }
};

QTEST_GUILESS_MAIN(TestSecretClipboard)
#include "tst_secret_clipboard.moc"
