/*
 * Builds the contents of a message's popup as stateless functions of their arguments: lists of
 * icon, label and value maps, and a readable time. entries asks canEdit whether to offer editing,
 * and both lists make their rows with buildMessageMenuItem. Labels come from the strings object
 * and follow it, while the values are fixed words, so whoever handles a choice can compare them in
 * any language.
 */
#include "message_menu.h"

#include "app_strings.h"
#include "message_markup.h"
#include "message_row_format.h"
#include "plain_text.h"

QVariantMap MessageMenu::buildMessageMenuItem(const QString &icon, const QString &label, const QString &value) {
  return {{QStringLiteral("icon"), icon}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

QVariantList MessageMenu::entries(const ChatMessage &message, bool outgoing, bool pinned, const AppStrings &strings) {
  const bool voice = message.type() == ChatMessageType::voice;
  QVariantList out;
  out.append(buildMessageMenuItem(QStringLiteral("reply"), strings.replyAction(), QStringLiteral("reply")));
  if (canEdit(message, outgoing))
    out.append(buildMessageMenuItem(QStringLiteral("edit"), strings.editAction(), QStringLiteral("edit")));
  // Pinned or not, the row reports the same value "pin", so the handler has to find out the
  // direction itself; just the icon and label differ.
  if (pinned)
    out.append(buildMessageMenuItem(QStringLiteral("push_pin"), strings.unpinAction(), QStringLiteral("pin")));
  else
    out.append(buildMessageMenuItem(QStringLiteral("push_pin_outlined"), strings.pinAction(), QStringLiteral("pin")));
  if (!voice)
    out.append(
        buildMessageMenuItem(QStringLiteral("content_copy"), strings.copyTextAction(), QStringLiteral("copy_text")));
  out.append(buildMessageMenuItem(QStringLiteral("forward"), strings.forwardAction(), QStringLiteral("forward")));
  out.append(buildMessageMenuItem(QStringLiteral("delete_outline"), strings.deleteText(), QStringLiteral("delete")));
  out.append(
      buildMessageMenuItem(QStringLiteral("check_circle_outline"), strings.selectAction(), QStringLiteral("select")));
  return out;
}

// The markers are parsed off before the check, so a text that holds nothing but markers and
// whitespace counts as empty and cannot be edited.
bool MessageMenu::canEdit(const ChatMessage &message, bool outgoing) {
  return outgoing && message.type() != ChatMessageType::voice &&
         !PlainText::trim(MessageMarkup::parseMessagePayload(message.text()).text).isEmpty();
}

QVariantList MessageMenu::failedEntries(const AppStrings &strings) {
  return {buildMessageMenuItem(QStringLiteral("delete_outline"), strings.deleteText(), QStringLiteral("delete"))};
}

QString MessageMenu::buildReadableMessageMenuTimestamp(const ChatMessage &message, const QDateTime &now, bool isRu) {
  const std::optional<QDateTime> parsed = MessageRowFormat::parseTime(message.createdAt());
  if (!parsed)
    return {};
  const QDateTime t = parsed->toLocalTime();
  // Counts calendar dates in local time, not spans of 24 hours: a message from 23:50 seen at 0:10
  // gives 1 and reads as yesterday. A date in the future gives a negative number and falls through
  // to the full date.
  const qint64 days = t.date().daysTo(now.toLocalTime().date());
  const QString time = t.toString(QStringLiteral("H:mm"));
  if (days == 0)
    return (isRu ? QStringLiteral("сегодня в ") : QStringLiteral("today at ")) + time;
  if (days == 1)
    return (isRu ? QStringLiteral("вчера в ") : QStringLiteral("yesterday at ")) + time;
  return t.toString(QStringLiteral("dd.MM.yyyy")) + (isRu ? QStringLiteral(" в ") : QStringLiteral(" at ")) + time;
}
