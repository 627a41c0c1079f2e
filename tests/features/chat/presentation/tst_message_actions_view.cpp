// The message actions on screen, driven with the mouse offscreen: the menu at a right click and
// its choices, the delete and pin dialogs, the selection bar, the forward target dialog, swipe
// to reply and the touch menus, and scrolling to a message far up. Screenshots in both
// languages go to tests/artifacts/.

#include "app_language.h"
#include "conversation_fixture.h"
#include "message_list_view_fixture.h"
#include "forward_target_dialog_state.h"
#include "message_actions.h"
#include "message_forwarding.h"
#include "message_list_controller.h"
#include "message_navigator.h"
#include "ui_request_slot.h"
#include "view_harness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <ctime>

// Runs during static initialisation, before main, so the zone is set before a time is formatted.
// The menu labels depend on it: message 18 is created at 00:18 and must read "0:18", which another
// local zone would shift.
static const bool kUtc = [] {
  qputenv("TZ", "UTC");
  tzset();
  return true;
}();

using namespace conversation;
using namespace std::chrono_literals;

namespace {

// Also written out as 99 in the item name "forwardTarget-99", so both have to change together.
constexpr qint64 kCarl = 99;

// Depth first, parents before children, hidden items included; the walk goes on below a match.
// Callers filter by visibility themselves.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out) {
  if (item->objectName() == name)
    out.append(item);
  for (QQuickItem *child : item->childItems())
    collect(child, name, out);
}

// Returning at a hidden or fully transparent item drops its whole subtree. Opacity needs its own
// test because isVisible() stays true at opacity 0, and a child does not report its parent's
// opacity.
void collectTexts(QQuickItem *item, QStringList &out) {
  if (!item->isVisible() || item->opacity() == 0)
    return;
  // Matched by class name, since Qt declares these classes in private headers only. Text held by a
  // TextEdit is not gathered.
  if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
      out << text;
  }
  for (QQuickItem *child : item->childItems())
    collectTexts(child, out);
}

// selectThreeAndForward expects an offline user with this lastSeenAt to read as seen three hours
// ago, so this time and the fixture's clock must move together.
QJsonObject user(qint64 id, const QString &first, bool online) {
  return {{"userId", id},
          {"username", first.toLower()},
          {"firstName", first},
          {"lastName", QJsonValue::Null},
          {"avatarUrl", QJsonValue::Null},
          {"showOnlineStatus", true},
          {"isOnline", online},
          {"lastSeenAt", "2026-03-14T09:00:00Z"}};
}

// Adds to the base fixture what these tests share: looking items and texts up across the whole
// window, popups included, clicking a message by its id, and reading back what was sent to the
// server.
class ViewFixture : public MessageListViewFixture {
public:
  // A peerId equal to kOwn gives the dialog with oneself; pinned 0 stands for no pinned message.
  // The result must be checked before anything else in the fixture is used.
  bool ready(bool desktop, const QJsonArray &list, qint64 pinned = 0, qint64 peerId = kPeer) {
    // Set before the base ready() runs, because that call takes no peer argument.
    peer = peerId;
    ChatScreenParams params;
    // The callback holds this, so the fixture has to stay where it was built for as long as the
    // conversation can call it.
    params.onOpenDialog = [this](const UserProfile &profile) { opened.append(profile.userId()); };
    return MessageListViewFixture::ready(list, desktop, false, pinned, std::move(params));
  }

  // Items of the window, the popups' overlay included.
  QQuickItem *item(const QString &name) { return findItem(harness.view()->contentItem(), name); }
  // Several items may carry one name, so the first visible one in tree order wins. Null means none
  // is shown, which lets tests wait for an item to go as well as to come. Opacity is not
  // considered. Look the item up again after each step instead of keeping the pointer, as a closed
  // popup may take its items with it.
  QQuickItem *visibleItem(const QString &name) {
    QList<QQuickItem *> all;
    collect(harness.view()->contentItem(), name, all);
    for (QQuickItem *i : all)
      if (i->isVisible())
        return i;
    return nullptr;
  }
  QStringList texts() {
    QStringList out;
    collectTexts(harness.view()->contentItem(), out);
    return out;
  }

  // The centre is worked out at the moment of the click, so the message has to be on screen and
  // the list at rest.
  void rightClick(qint64 id) { QTest::mouseClick(harness.view(), Qt::RightButton, Qt::NoModifier, bubbleCentre(id)); }
  void click(qint64 id) { QTest::mouseClick(harness.view(), Qt::LeftButton, Qt::NoModifier, bubbleCentre(id)); }

  UiRequest *request() { return state->actions()->requests()->activeRequest(); }
  // Bodies keep the order of the recorded requests, which the forwarding test uses to check the
  // sending order. The path must match exactly, and a body that is not a JSON object comes out as
  // an empty object.
  QList<QJsonObject> bodiesTo(const QString &path) const {
    QList<QJsonObject> out;
    for (const RecordedRequest &r : http.requests())
      if (r.path == path)
        out.append(QJsonDocument::fromJson(r.body).object());
    return out;
  }

  // Ids of the users whose dialogs the conversation asked its host to open, in order of asking.
  QList<qint64> opened;
};

} // namespace

class MessageActionsViewTest : public QObject {
  Q_OBJECT

private slots:
  // The language is global to the process. QtTest calls this after each test and each data row,
  // even when a check failed and returned early, so an English run cannot leak into the Russian
  // expectations of the next one.
  void cleanup() { AppLanguage::instance()->setRussian(); }

  void rightClickMenuAndItsChoices();
  void deleteDialogTitles_data();
  void deleteDialogTitles();
  void pinDialogPinsForBoth();
  void selectThreeAndForward();
  void touchSwipeLongPressAndDeleteMenu();
  void scrollsToAMessageFarUp();
};

// Three menus are opened one after another on one fixture, so each part has to leave no menu,
// request or composer mode behind for the next.
void MessageActionsViewTest::rightClickMenuAndItsChoices() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 20)));
  // 18 is the user's own (runs of two alternate), created at 00:18 on 1 March.
  f.rightClick(18);
  QTRY_VERIFY(f.visibleItem("messageMenu"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_menu_desktop_ru"));
  QStringList texts = f.texts();
  for (const char *label : {"Ответить", "Изменить", "Закрепить", "Копировать текст", "Переслать", "Удалить", "Выделить",
                            "01.03.2026 в 0:18"})
    QVERIFY2(texts.contains(QString::fromUtf8(label)), label);
  QQuickItem *reply = f.visibleItem("menuEntry-reply");
  QCOMPARE(reply->height(), 38.0);
  QVERIFY(reply->width() >= 154 && reply->width() <= 260);
  // At the pointer, moved up as far as it needs to stay in the window.
  QQuickItem *menu = f.visibleItem("messageMenu");
  const QPointF menuAt = menu->mapToScene(QPointF(0, 0));
  QVERIFY(qAbs(menuAt.x() - f.bubbleCentre(18).x()) < 20);
  QVERIFY(menuAt.y() <= f.bubbleCentre(18).y());
  // The bottom edge is the real check: a menu 300 high, for example, may start no lower than 420.
  QVERIFY(menuAt.y() + menu->height() <= 720);

  f.harness.click(f.visibleItem("menuEntry-edit"));
  QTRY_VERIFY(!f.visibleItem("messageMenu"));
  QVERIFY(f.composer().editTarget());
  QCOMPARE(f.composer().editTarget()->id(), 18);
  // Ends the edit, so the menus below open on a conversation with an empty composer mode.
  f.composer().clearComposerMode();

  // The peer's message in English: no Edit, two grey checks and the time.
  AppLanguage::instance()->setEnglish();
  f.rightClick(17);
  QTRY_VERIFY(f.visibleItem("messageMenu"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_menu_desktop_en"));
  texts = f.texts();
  QVERIFY(!texts.contains("Edit"));
  QVERIFY(texts.contains("Copy text"));
  QVERIFY(texts.contains("01.03.2026 at 0:17"));
  QVERIFY(f.visibleItem("statusSecondCheck"));
  // Escape closes it as a dismissal.
  QTest::keyClick(f.harness.view(), Qt::Key_Escape);
  QTRY_VERIFY(!f.visibleItem("messageMenu"));
  // The menu vanishing is not enough: a request left active would mean the dismissal never reached
  // the actions.
  QVERIFY(!f.request());

  // Delete: the dialog asks, the checkbox line deletes for the peer too.
  f.rightClick(18);
  QTRY_VERIFY(f.visibleItem("menuEntry-delete"));
  f.harness.click(f.visibleItem("menuEntry-delete"));
  QTRY_VERIFY(f.visibleItem("messageConfirmDialog"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_delete_dialog_en"));
  QCOMPARE(f.visibleItem("confirmTitle")->property("text").toString(), QStringLiteral("Delete this message?"));
  QVERIFY(f.texts().contains("Also delete for Anna Petrova"));
  f.harness.click(f.visibleItem("alsoForPeer"));
  f.harness.click(f.visibleItem("confirmAccept"));
  QTRY_VERIFY(!f.visibleItem("messageConfirmDialog"));
  // Checked without waiting, while the request below is waited for: the message leaves the list
  // without the test waiting for the server.
  QVERIFY(!f.model().containsId(18));
  QTRY_COMPARE(f.bodiesTo("/messages/delete-bulk").size(), 1);
  // The ticked checkbox is what makes the mode "everyone"; deleting only for oneself sends "me",
  // as the touch test shows.
  QCOMPARE(f.bodiesTo("/messages/delete-bulk").first().value("mode").toString(), QStringLiteral("everyone"));
  // Kept last so that it covers the warnings of all the steps above.
  QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join('\n')));
}

// The counts cover the Russian plural forms: 21 takes the singular, 22 the form for two to four,
// 25 the form for many, and 11 also the form for many although it ends in 1. A single message has
// a title without a number.
void MessageActionsViewTest::deleteDialogTitles_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<bool>("english");
  // QtTest compares column types at run time, so this type, the values in the rows and the QFETCH
  // below must agree.
  QTest::addColumn<qint64>("peer");
  QTest::addColumn<QString>("title");
  QTest::newRow("1") << 1 << false << kPeer << "Удалить это сообщение?";
  QTest::newRow("11") << 11 << false << kPeer << "Удалить 11 сообщений?";
  QTest::newRow("21") << 21 << false << kPeer << "Удалить 21 сообщение?";
  QTest::newRow("22") << 22 << false << kPeer << "Удалить 22 сообщения?";
  QTest::newRow("25") << 25 << false << kPeer << "Удалить 25 сообщений?";
  QTest::newRow("21 in English") << 21 << true << kPeer << "Delete 21 messages?";
  QTest::newRow("with oneself") << 2 << false << kOwn << "Удалить 2 сообщения?";
}

void MessageActionsViewTest::deleteDialogTitles() {
  QFETCH(int, count);
  QFETCH(bool, english);
  QFETCH(qint64, peer);
  QFETCH(QString, title);
  // Set before the fixture exists, so the view is built in this language from the start.
  if (english)
    AppLanguage::instance()->setEnglish();
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 30), 0, peer));
  // Selected through the state and not by clicks, since the first ids of a list of 30 may lie
  // outside the viewport. The count must not exceed 30, or ids without a message would be
  // selected.
  QSet<qint64> selected;
  for (qint64 id = 1; id <= count; ++id)
    selected.insert(id);
  f.state->setSelectedMessageIds(selected);
  QTRY_VERIFY(f.visibleItem("selectionBar"));
  QTRY_VERIFY(!f.visibleItem("headerTitle"));
  const QString n = QString::number(count);
  QVERIFY(f.texts().contains((english ? QStringLiteral("Delete ") : QStringLiteral("Удалить ")) + n));
  f.harness.click(f.visibleItem("selectionDelete"));
  QTRY_VERIFY(f.visibleItem("messageConfirmDialog"));
  QCOMPARE(f.visibleItem("confirmTitle")->property("text").toString(), title);
  // In the dialog with oneself there is nothing to apply for a peer.
  QCOMPARE(f.visibleItem("alsoForPeer") != nullptr, peer != kOwn);
  // Saves three pictures out of the seven rows: 21 in Russian, 21 in English, and 2 in the dialog
  // with oneself.
  if (count == 21 || peer == kOwn) {
    f.harness.grab();
    QVERIFY(f.harness.savePng(QStringLiteral("message_delete_dialog_%1_%2").arg(n, english ? "en" : "ru")));
  }
  // Cancelling must lose nothing: all 30 messages stay, and so does the selection, ready for
  // another action.
  f.harness.click(f.visibleItem("confirmCancel"));
  QTRY_VERIFY(!f.visibleItem("messageConfirmDialog"));
  QCOMPARE(f.model().size(), 30);
  QCOMPARE(f.state->selectedMessageIds().size(), count);
}

void MessageActionsViewTest::pinDialogPinsForBoth() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(1, 20)));
  f.rightClick(17);
  QTRY_VERIFY(f.visibleItem("menuEntry-pin"));
  f.harness.click(f.visibleItem("menuEntry-pin"));
  QTRY_VERIFY(f.visibleItem("messageConfirmDialog"));
  QCOMPARE(f.visibleItem("confirmTitle")->property("text").toString(), QStringLiteral("Закрепить это сообщение?"));
  QVERIFY(f.texts().contains("Также закрепить для Anna Petrova"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_pin_dialog_ru"));
  f.harness.click(f.visibleItem("alsoForPeer"));
  f.harness.click(f.visibleItem("confirmAccept"));
  // Uses find() because the bar's item is also expected while hidden; only its visibility tells
  // whether something is pinned.
  QTRY_VERIFY(f.harness.find("pinnedBar")->isVisible());
  QCOMPARE(findItem(f.harness.find("pinnedBar"), "pinnedPreview")->property("text").toString(),
           QStringLiteral("message 17"));
  QTRY_COMPARE(f.bodiesTo("/messages/pin").size(), 1);
  QCOMPARE(f.bodiesTo("/messages/pin").first().value("forBoth").toBool(), true);

  // Its menu now offers Unpin, which hides the bar at once.
  f.rightClick(17);
  // The entry keeps the name "menuEntry-pin" when it unpins, so only the label tells the two
  // apart. Unpinning goes ahead with no dialog in between.
  QTRY_VERIFY(f.visibleItem("menuEntry-pin"));
  QVERIFY(f.texts().contains("Открепить"));
  f.harness.click(f.visibleItem("menuEntry-pin"));
  QTRY_VERIFY(!f.harness.find("pinnedBar")->isVisible());
  QTRY_COMPARE(f.bodiesTo("/messages/unpin").size(), 1);
  QVERIFY(f.harness.warnings().isEmpty());
}

void MessageActionsViewTest::selectThreeAndForward() {
  ViewFixture f;
  // Message 20 is pinned from the start so that the check of the hidden pinned bar below has a bar
  // to hide.
  QVERIFY(f.ready(true, messages(1, 20), 20));
  // Scripted before the dialog opens and asks for the list. The user's own entry comes back as
  // "Alice" but is expected under the saved messages title.
  f.http.script("/dialogs",
                ScriptedReply::json(QJsonDocument(QJsonObject{{"dialogs", QJsonArray{user(kCarl, "Carl", true),
                                                                                     user(kOwn, "Alice", false),
                                                                                     user(kPeer, "Anna", false)}}})
                                        .toJson(QJsonDocument::Compact)));
  f.rightClick(15);
  QTRY_VERIFY(f.visibleItem("menuEntry-select"));
  f.harness.click(f.visibleItem("menuEntry-select"));
  QTRY_VERIFY(f.state->selectionMode());
  // In selection mode a plain click adds the message. 19 is clicked before 17 on purpose: the
  // sends are later expected from 15 up to 19, so forwarding in click order would not pass for
  // sorted order.
  f.click(19);
  f.click(17);
  QTRY_COMPARE(f.state->selectedMessageIds(), (QSet<qint64>{15, 17, 19}));
  // The selection bar replaces the header after its cross-fade; the pinned bar is hidden.
  f.t.clock.advance(300ms);
  QTRY_VERIFY(!f.visibleItem("headerTitle"));
  QVERIFY(!f.harness.find("pinnedBar")->isVisible());
  QStringList texts = f.texts();
  QVERIFY(texts.contains("Переслать 3"));
  QVERIFY(texts.contains("Удалить 3"));
  QVERIFY(texts.contains("Отмена"));
  QVERIFY(f.harness.savePng("message_selection_desktop_ru"));

  f.harness.click(f.visibleItem("selectionForward"));
  QTRY_VERIFY(f.visibleItem("forwardTargetDialog"));
  QTRY_VERIFY(f.visibleItem("forwardTarget-99"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_forward_dialog_ru"));
  texts = f.texts();
  for (const char *text : {"Переслать кому", "Имя или username", "Carl", "в сети", "Избранное", "Сохраните на память",
                           "Anna", "был(а) 3 часа назад"})
    QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

  // A query shows the people found, searched once the typing pauses.
  f.http.script("/users/search",
                ScriptedReply::json(QJsonDocument(QJsonObject{{"users", QJsonArray{user(kCarl, "Carl", true),
                                                                                   user(kOwn, "Alice", false)}}})
                                        .toJson(QJsonDocument::Compact)));
  QQuickItem *search = f.visibleItem("forwardSearchField");
  // Keys go to the window and from there to the focused item, so typing before the field has focus
  // would lose letters.
  QTRY_VERIFY(search->hasActiveFocus());
  QTest::keyClick(f.harness.view(), 'c');
  QTest::keyClick(f.harness.view(), 'a');
  QCOMPARE(f.state->forwarding()->targetDialog()->searchText(), QStringLiteral("ca"));
  // Two letters and still no request; 260 ms of clock time later there is exactly one, so the
  // keystrokes share a single search.
  QCOMPARE(f.requestsTo("/users/search"), 0);
  f.t.clock.advance(260ms);
  QTRY_COMPARE(f.requestsTo("/users/search"), 1);
  QTRY_VERIFY(!f.state->forwarding()->targetDialog()->searching());
  QVERIFY(!f.visibleItem("forwardTarget-17"));
  // Switched while the dialog is open: the texts already on screen have to change with it.
  AppLanguage::instance()->setEnglish();
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_forward_search_en"));
  QVERIFY(f.texts().contains("Forward to"));
  QVERIFY(f.texts().contains("online"));

  f.harness.click(f.visibleItem("forwardTarget-99"));
  QTRY_VERIFY(!f.visibleItem("forwardTargetDialog"));
  QTRY_COMPARE(f.bodiesTo("/messages/send").size(), 3);
  QTRY_COMPARE(f.opened, QList<qint64>{kCarl});
  const QList<QJsonObject> sent = f.bodiesTo("/messages/send");
  // Only the ending is compared, because a forwarded text carries a marker in front of the
  // original body.
  QVERIFY(sent[0].value("text").toString().endsWith("message 15"));
  QVERIFY(sent[2].value("text").toString().endsWith("message 19"));
  QVERIFY(!f.state->selectionMode());
  QTRY_VERIFY(f.visibleItem("headerTitle"));
  QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join('\n')));
}

void MessageActionsViewTest::touchSwipeLongPressAndDeleteMenu() {
  ViewFixture f;
  QVERIFY(f.ready(false, messages(1, 20)));
  // A leftward drag of 60 px: the row follows, the reply icon shows behind it, and the release
  // answers the message.
  QPoint at = f.bubbleCentre(17);
  QTest::mousePress(f.harness.view(), Qt::LeftButton, Qt::NoModifier, at);
  // Six moves of 10 px, 30 ms apart, so the drag arrives as a gesture and not as one jump.
  for (int dx = 10; dx <= 60; dx += 10)
    QTest::mouseMove(f.harness.view(), at - QPoint(dx, 0), 30);
  // Has to be read before the release, which puts the offset back to 0. The limit of 40 leaves
  // slack below the 60 px dragged.
  QTRY_VERIFY(f.state->actions()->messageSwipeOffset(17) < -40);
  QTRY_VERIFY(findItem(f.row(17), "replySwipeIndicator")->isVisible());
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_swipe_mobile_ru"));
  QTest::mouseRelease(f.harness.view(), Qt::LeftButton, Qt::NoModifier, at - QPoint(60, 0), 30);
  QTRY_VERIFY(f.composer().replyTarget());
  QCOMPARE(f.composer().replyTarget()->id(), 17);
  QCOMPARE(f.state->actions()->messageSwipeOffset(17), 0.0);
  f.composer().clearComposerMode();

  // Press and hold: the menu after 500 ms on the clock; Delete asks with the touch menu.
  at = f.bubbleCentre(18);
  QTest::mousePress(f.harness.view(), Qt::LeftButton, Qt::NoModifier, at);
  // The button is still down here; advancing the clock stands in for the time held.
  f.t.clock.advance(500ms);
  QTRY_VERIFY(f.visibleItem("messageMenu"));
  QTest::mouseRelease(f.harness.view(), Qt::LeftButton, Qt::NoModifier, at);
  // Letting go after a long press must neither close the menu nor pick the entry under the finger,
  // and must not start a selection.
  QVERIFY(f.visibleItem("messageMenu"));
  QVERIFY(!f.state->selectionMode());
  f.harness.click(f.visibleItem("menuEntry-delete"));
  // Waits for an entry that only the second menu has, since both menus share the name
  // "messageMenu".
  QTRY_VERIFY(f.visibleItem("menuEntry-everyone"));
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_delete_menu_mobile_ru"));
  QVERIFY(f.texts().contains("Удалить у меня и у Anna Petrova"));
  QVERIFY(f.texts().contains("Удалить у себя"));
  f.harness.click(f.visibleItem("menuEntry-me"));
  QTRY_VERIFY(!f.model().containsId(18));
  QTRY_COMPARE(f.bodiesTo("/messages/delete-bulk").size(), 1);
  QCOMPARE(f.bodiesTo("/messages/delete-bulk").first().value("mode").toString(), QStringLiteral("me"));

  // From the mobile selection bar the menu stands in the middle of the screen.
  f.state->setSelectedMessageIds({15, 16});
  f.t.clock.advance(300ms);
  QTRY_VERIFY(f.visibleItem("selectionDelete"));
  QTRY_VERIFY(!f.visibleItem("headerTitle"));
  AppLanguage::instance()->setEnglish();
  f.harness.grab();
  QVERIFY(f.harness.savePng("message_selection_mobile_en"));
  f.harness.click(f.visibleItem("selectionDelete"));
  QTRY_VERIFY(f.visibleItem("messageMenu"));
  const QQuickItem *menu = f.visibleItem("messageMenu");
  const QPointF centre = menu->mapToScene(QPointF(menu->width() / 2, menu->height() / 2));
  // 210 and 390 are half of a 420 by 780 screen; 12 px of deviation are allowed each way.
  QVERIFY(qAbs(centre.x() - 210) < 12);
  QVERIFY(qAbs(centre.y() - 390) < 12);
  QVERIFY(f.texts().contains("Delete for me and Anna Petrova"));
  QTest::keyClick(f.harness.view(), Qt::Key_Escape);
  QTRY_VERIFY(!f.visibleItem("messageMenu"));
  // Escape counts as a refusal, so the selected messages are still there.
  QVERIFY(f.model().containsId(15));
  QVERIFY2(f.harness.warnings().isEmpty(), qPrintable(f.harness.warnings().join('\n')));
}

// The target starts without a row of its own, so the navigator has to reach it by its place in the
// model rather than by an item's position.
void MessageActionsViewTest::scrollsToAMessageFarUp() {
  ViewFixture f;
  QVERIFY(f.ready(true, messages(301, 350)));
  // 300 more loaded above.
  QList<ChatMessage> older;
  for (const QJsonValue &value : messages(1, 300)) {
    const QByteArray json = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    // ChatMessage reads boost::json values while the fixture builds Qt ones, hence the trip
    // through text. The view points into json, which lives until the end of the iteration.
    older.append(ChatMessage::fromJson(boost::json::parse(std::string_view(json.constData(), size_t(json.size())))));
  }
  // Goes straight into the model, ahead of 301, so message 40 ends up at index 39 of 350 without
  // any loading of pages.
  f.model().prependMessages(older);
  f.harness.grab();
  // The list creates rows only around the viewport. If this one existed already, the test would
  // prove nothing about scrolling to an absent row.
  QVERIFY(!f.row(40));
  f.state->navigator()->scrollToMessage(40);
  QVERIFY(QTest::qWaitFor(
      [&] {
        // Each poll moves the test clock by one frame; without it the scroll would stand still and
        // the wait would run out its 5 s of real time.
        f.t.clock.advance(16ms);
        return f.state->navigator()->highlightedMessageId() == 40;
      },
      5000));
  // Looked up only now, as the row is created during the scroll.
  QQuickItem *target = f.row(40);
  QVERIFY(target);
  QQuickItem *list = f.harness.find("messageList");
  const QPointF centre = target->mapToItem(list, QPointF(0, target->height() / 2));
  QVERIFY2(centre.y() > 0 && centre.y() < list->height(), "the message is in view");
  QVERIFY(target->property("highlighted").toBool());
  // Flashed for two seconds (the wait above may have run up to 16 ms of them).
  f.t.clock.advance(1983ms);
  QVERIFY(f.state->navigator()->highlightedMessageId());
  f.t.clock.advance(17ms);
  QVERIFY(!f.state->navigator()->highlightedMessageId());
}

// The test class is declared in a source file, so the moc output has to be included after it;
// without that its meta-object is missing at link time.
QTEST_MAIN(MessageActionsViewTest)
#include "tst_message_actions_view.moc"
