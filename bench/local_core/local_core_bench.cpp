// Figures of the local records against their targets, all in one run:
//   1. reading a 10,000-row dialog list answer (about 5 MB) into UserProfile records, against
//      parsing the same bytes with Boost.JSON alone (target: at most 2x);
//   2. parseMessagePayload over 100,000 mixed texts;
//   3. buildAccountKey of a 12-word phrase.
//
//   build/bin/local_core_bench [repetitions]      (default 15; the median is reported)
#include "auth_local_repository.h"
#include "conversation_participants.h"
#include "median_time.h"
#include "message_markup.h"
#include "user_profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A dialog list answer as the server sends it: {"dialogs":[row, …]} with every dialog field.
QByteArray dialogListAnswer(int rows) {
  // Cyrillic, an emoji, a quote and a backslash make every row exercise multi-byte text and JSON
  // escapes, which plain ASCII would leave out of the figure.
  const QString body = QStringLiteral("Привет! Последнее сообщение диалога с кириллицей, emoji 🙂 и "
                                      "\"\\/ ");
  boost::json::array dialogs;
  dialogs.reserve(std::size_t(rows));
  for (int i = 0; i < rows; ++i) {
    UserProfile::Fields f;
    f.userId = 100000 + i;
    f.username = QStringLiteral("user_%1").arg(i);
    f.firstName = QStringLiteral("Имя%1").arg(i);
    f.lastName = QStringLiteral("Фамилия%1").arg(i);
    f.avatarUrl = QStringLiteral("/media/avatars/%1.png").arg(i);
    f.hasProfile = true;
    f.showOnlineStatus = i % 7 != 0;
    f.isOnline = i % 3 == 0;
    // The minute is padded to two digits and wraps at 60, so row 65 gets 12:05.
    f.lastSeenAt = QStringLiteral("2026-03-14T12:%1:00.000000+00:00").arg(i % 60, 2, 10, QLatin1Char('0'));
    // Rows 0, 5, 10 and so on open with a forward marker, so the previews are not all of one
    // shape.
    f.lastMessageText =
        (i % 5 == 0 ? MessageMarkup::forwardMarker(QStringLiteral("Ann Lee")) : QString()) + body + QString::number(i);
    f.lastMessageType = i % 9 == 0 ? QStringLiteral("voice") : QStringLiteral("text");
    if (i % 9 == 0)
      f.lastMessageVoiceDurationMs = 4200 + i;
    f.lastMessageAt = QStringLiteral("2026-03-14T11:%1:00.000000+00:00").arg(i % 60, 2, 10, QLatin1Char('0'));
    // Odd rows carry the row's own user as the last sender, even rows user 1.
    f.lastMessageSenderId = i % 2 ? 100000 + i : 1;
    f.lastMessageStatus = i % 4 ? QStringLiteral("read") : QStringLiteral("delivered");
    f.unreadCount = i % 11;
    f.isPinned = i < 5;
    // Only the first five rows are pinned, in order 0 to 4; the others leave the pin order unset.
    if (i < 5)
      f.pinOrder = i;
    boost::json::object row = UserProfile(f).toJson();
    row.stable_erase("accountKey"); // the dialog list answer carries neither of these
    row.stable_erase("hasProfile");
    dialogs.emplace_back(std::move(row));
  }
  boost::json::object answer;
  answer.emplace("dialogs", std::move(dialogs));
  // Serialized once, outside any timing, so both measurements read identical bytes.
  const std::string text = boost::json::serialize(answer);
  return QByteArray(text.data(), qsizetype(text.size()));
}

boost::json::value parseAnswer(const QByteArray &bytes) {
  // As the HTTP client does: one arena per answer.
  return boost::json::parse(boost::json::string_view(bytes.constData(), std::size_t(bytes.size())),
                            boost::json::make_shared_resource<boost::json::monotonic_resource>());
}

void dialogList(int repetitions) {
  const QByteArray bytes = dialogListAnswer(10000);
  qsizetype rowsRead = 0;
  // The baseline. The parsed value is destroyed inside the lambda, so releasing it belongs to this
  // time as well.
  const double parseOnly = medianMs(repetitions, [&] {
    const boost::json::value answer = parseAnswer(bytes);
    rowsRead = qsizetype(answer.at("dialogs").as_array().size());
  });
  // The records outlive the timed part, as the dialog list keeps them; freeing them is not reading.
  QList<UserProfile> profiles;
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    // Frees the previous round's records before the clock starts; after it, their destruction
    // would be charged to this round.
    profiles = {};
    QElapsedTimer timer;
    timer.start();
    {
      // The inner block ends before the clock is read, so releasing the parsed tree is counted
      // here as in the baseline, and the ratio compares like with like.
      const boost::json::value answer = parseAnswer(bytes);
      const boost::json::array &rows = answer.at("dialogs").as_array();
      profiles.reserve(qsizetype(rows.size()));
      for (const boost::json::value &row : rows)
        profiles << UserProfile::fromDialogEntryJson(row);
    }
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
    rowsRead = profiles.size();
  }
  std::sort(times.begin(), times.end());
  // The middle of the sorted times: index 7 of 15. With an even count it is the upper of the two
  // middle ones, index 2 of 4. At least one repetition is required, which main ensures.
  const double parseAndRead = times[times.size() / 2];
  const double ratio = parseAndRead / parseOnly;
  std::printf("dialog list: %lld rows, %.2f MB\n", static_cast<long long>(rowsRead), double(bytes.size()) / 1e6);
  std::printf("  Boost.JSON parse alone      %8.2f ms\n", parseOnly);
  std::printf("  parse + UserProfile records %8.2f ms  = %.2fx the parse (target <= 2.00x): %s\n", parseAndRead, ratio,
              ratio <= 2.0 ? "met" : "MISSED");
}

void markup(int repetitions) {
  // Built once and shared by all texts, so the cost of making the markers stays out of the
  // measurement.
  const ConversationParticipants people(1, std::nullopt, QStringLiteral("Ann"), false);
  ReplySnapshot quoted;
  quoted.messageId = 42;
  quoted.senderUserId = 2;
  quoted.senderLabel = QStringLiteral("Ann Lee");
  quoted.previewText = QStringLiteral("the message being answered, cut to a one-line preview of at most 72 units");
  const QString reply = MessageMarkup::replyMarker(quoted);
  const QString forward = MessageMarkup::forwardMarker(QStringLiteral("Зоя Иванова"));
  QStringList texts;
  for (int i = 0; i < 100000; ++i) {
    const QString body =
        QStringLiteral("Message %1: обычный текст сообщения средней длины 🙂")
            .arg(i);
    // A fixed cycle of five: two plain texts, one reply, one forwarded reply and one broken
    // marker. Of the 100,000 texts, 40,000 are therefore built with a reply marker, which the
    // printed reply count can be checked against.
    switch (i % 5) {
    case 0:
    case 1:
      texts << body; // plain
      break;
    case 2:
      texts << reply + body;
      break;
    case 3:
      texts << forward + reply + body;
      break;
    default:
      texts << QStringLiteral("[[zentrel_reply:not base64!]]\n") + body; // broken marker, shown literally
    }
  }
  qsizetype withReply = 0;
  const double total = medianMs(repetitions, [&] {
    // Reset in each repetition, so the printed number covers one pass over the texts and not the
    // sum of all passes.
    withReply = 0;
    for (const QString &text : texts)
      withReply += MessageMarkup::parseMessagePayload(text).reply ? 1 : 0;
  });
  // Milliseconds for the whole list become microseconds per text: 250 ms over 100,000 texts is 2.5
  // us, and the 5 us target equals 500 ms per pass.
  const double perText = total * 1000.0 / double(texts.size());
  std::printf("parseMessagePayload: %lld texts (%lld with a reply) %8.2f ms, %.2f us per text "
              "(target <= 5 us, far below one frame for a 50-message page): %s\n",
              static_cast<long long>(texts.size()), static_cast<long long>(withReply), total, perText,
              perText <= 5.0 ? "met" : "MISSED");
}

void accountKey(int repetitions) {
  const QString phrase = QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
  // Declared outside the lambda so that the derived key is stored in each repetition rather than
  // discarded.
  QString key;
  const double ms = medianMs(repetitions, [&] { key = AuthLocalRepository::buildAccountKey(phrase); });
  std::printf("buildAccountKey: %8.2f ms per key (target <= 100 ms, well inside a button press): %s\n", ms,
              ms <= 100.0 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  // An argument that is not a number converts to 0 and is raised to 1, as are negative values, so
  // the medians have at least one time to pick from.
  const int repetitions = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
  dialogList(repetitions);
  markup(repetitions);
  accountKey(repetitions);
  // A missed target shows only in the printed text; the exit status does not depend on the
  // figures.
  return 0;
}
