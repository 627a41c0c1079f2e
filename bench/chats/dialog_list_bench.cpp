// The dialog list with 10,000 dialogs: (a) applying a fresh server list of 10,000 rows, (b) 1,000
// "message_created" events for random dialogs, each applied to the list models. Prints the time
// per operation and whether any model was reset during (b).
//
// Run: build/bin/dialog_list_bench   (targets: (a) at most 30 ms, (b) median at most 0.5 ms)

#include "app_context.h"
#include "app_language.h"
#include "chat_realtime_event.h"
#include "chats_list_state.h"
#include "chats_realtime_handler.h"
#include "clock.h"
#include "dialog_list_model.h"
#include "dialog_ordering.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <boost/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDialogs = 10000;
constexpr int kEvents = 1000;
constexpr qint64 kMe = 1;

// Turns an offset in seconds from a fixed UTC midnight into ISO text, so times compare by their
// offsets: 100000 gives 03:46:40 on the next day.
QString timeText(int second) {
  return QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).addSecs(second).toString(Qt::ISODate);
}

// Builds the whole list from scratch, deterministically. In generation 0 row 0 is the newest, at
// second 10000, and row 9999 the oldest, at second 1.
QList<UserProfile> serverList(int generation) {
  QList<UserProfile> rows;
  rows.reserve(kDialogs);
  for (int i = 0; i < kDialogs; ++i) {
    UserProfile::Fields f;
    f.userId = 100 + i;
    f.hasProfile = true;
    f.firstName = QStringLiteral("User %1").arg(i);
    f.username = QStringLiteral("user%1").arg(i);
    f.lastMessageText = QStringLiteral("Message number %1 of this dialog").arg(i);
    f.lastMessageType = QStringLiteral("text");
    f.lastMessageAt = timeText(kDialogs - i);
    f.lastMessageSenderId = i % 2 ? kMe : f.userId;
    f.lastMessageStatus = QStringLiteral("delivered");
    f.unreadCount = i % 7;
    f.isOnline = i % 3 == 0;
    f.lastSeenAt = timeText(i);
    if (i < 5) {
      f.isPinned = true;
      f.pinOrder = i;
    }
    // Each new list moves a hundred dialogs up with a new last message.
    if (generation > 0 && i % 100 == generation % 100) {
      // The new time lies beyond every base time: in generation 1, rows 1, 101, ... 9901 get
      // seconds 11001 to 20901. The rows stay in index order, so from here on the list is not
      // sorted by time.
      f.lastMessageAt = timeText(kDialogs + generation * 1000 + i);
      f.lastMessageText = QStringLiteral("Fresh message %1").arg(generation);
      f.unreadCount += 1;
    }
    rows.append(UserProfile(std::move(f)));
  }
  return rows;
}

ChatRealtimeEvent messageEvent(qint64 sender, int second) {
  boost::json::object message;
  message["id"] = second;
  message["senderUserId"] = sender;
  message["receiverUserId"] = kMe;
  message["text"] = "A new message from the event";
  message["messageType"] = "text";
  // The latest time in the server lists is second 39920 (generation 20, row 9920), so each event
  // is newer than all of them and than the events before it.
  message["createdAt"] = timeText(100000 + second).toStdString();
  message["status"] = "sent";
  boost::json::object payload;
  payload["message"] = std::move(message);
  return {QStringLiteral("message_created"), std::move(payload)};
}

struct Figures {
  double median = 0;
  double p99 = 0;
  double max = 0;
};

// Sorts its own copy; the input must not be empty. With 1,000 values the median is index 500 and
// p99 index 990. With 20 values p99 is index 19, the same as the maximum.
Figures figuresOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

// A running total over all three models; run() compares two readings to count the resets in
// between.
int resetsOf(ChatsListState &list) {
  return list.dialogsModel()->resetCount() + list.pinnedModel()->resetCount() + list.unpinnedModel()->resetCount();
}

// Measures one layout from a fresh state and yields whether its targets were met.
bool run(bool desktop) {
  SystemClock clock;
  AppContext context;
  // The context keeps a pointer to the clock, which is declared first and so destroyed last.
  context.clock = &clock;
  ChatsListState list(context);
  list.setDesktopLayout(desktop);
  list.setCurrentUserId(kMe);
  ChatsRealtimeHandler handler(&list);
  std::printf("%s layout (%s)\n", desktop ? "desktop" : "mobile",
              desktop ? "pinned section and the unpinned rest" : "one flat list");

  // The first fill is not timed, so the figures below are for updates of an already filled list.
  list.applyDialogs(serverList(0));

  // (a) Fresh server lists: a hundred rows with a new last message each time.
  std::vector<double> apply;
  for (int generation = 1; generation <= 20; ++generation) {
    // Built before the timer starts, so only applying the list is measured.
    const QList<UserProfile> fresh = serverList(generation);
    QElapsedTimer timer;
    timer.start();
    list.applyDialogs(fresh);
    apply.push_back(timer.nsecsElapsed() / 1e6);
  }
  // The same list again (nothing to show) and one where every row changed its place.
  const QList<UserProfile> same = serverList(20);
  QElapsedTimer timer;
  timer.start();
  // Generation 20 was also the last one applied above, so these rows equal the ones just given.
  list.applyDialogs(same);
  const double unchanged = timer.nsecsElapsed() / 1e6;
  const Figures a = figuresOf(apply);
  std::printf("  (a) apply a fresh list of %d rows: median %.2f ms, p99 %.2f ms, max %.2f ms (target <= 30 ms)\n",
              kDialogs, a.median, a.p99, a.max);
  std::printf("      an unchanged list: %.2f ms\n", unchanged);

  // (b) Realtime messages for random dialogs.
  const int resetsBefore = resetsOf(list);
  // The fixed seed gives both layouts, and every run, the same sequence of dialogs.
  QRandomGenerator random(42);
  std::vector<double> events;
  events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    // bounded() yields 0 to 9999, so the sender is 100 to 10099, always a user already in the
    // list. The event is built outside the timed part.
    const ChatRealtimeEvent event = messageEvent(100 + random.bounded(kDialogs), i);
    timer.restart();
    handler.handleRealtimeEvent(event);
    events.push_back(timer.nsecsElapsed() / 1e6);
  }
  const Figures b = figuresOf(events);
  // Subtracting the earlier reading leaves out resets made while the server lists were applied.
  const int resets = resetsOf(list) - resetsBefore;
  std::printf("  (b) %d message_created events: median %.3f ms, p99 %.3f ms, max %.3f ms per event "
              "(target median <= 0.5 ms); model resets: %d\n",
              kEvents, b.median, b.p99, b.max, resets);
  const bool sorted = std::is_sorted(list.dialogs().cbegin(), list.dialogs().cend(), DialogOrdering::comesBefore);
  std::printf("      list still in order: %s, rows: %lld\n", sorted ? "yes" : "NO",
              static_cast<long long>(list.dialogs().size()));
  // Only the medians, the resets and the order decide the result; p99, the maximum and the
  // unchanged list's time are just printed.
  return a.median <= 30 && b.median <= 0.5 && resets == 0 && sorted;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  AppLanguage::instance()->setEnglish();
  // Both layouts run before the results are combined, so a miss in the first still leaves the
  // second's figures printed. The exit code is 0 only if both pass.
  const bool mobile = run(false);
  const bool desktop = run(true);
  std::printf("%s\n", mobile && desktop ? "all targets met" : "TARGET MISSED");
  return mobile && desktop ? 0 : 1;
}
