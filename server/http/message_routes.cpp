/*
 * Registers the message routes: paging through a dialog, reading the pinned message, and sending,
 * editing, deleting, pinning and unpinning. Handlers turn query or JSON fields into one s.messages
 * call and wrap its result as JSON. The acting user's id passes through x.actor first, while
 * message and peer ids go to the service as sent, so whether that user may touch a message is not
 * decided here.
 */
#include "api_error.h"
#include "api_router.h"
#include "message_service.h"
#include "request_fields.h"
#include "server_routes.h"
#include "wire_json.h"

#include <boost/json/value.hpp>

namespace json = boost::json;

namespace {
// Matches exactly, case included. There is no default: another value throws, and as the mode is
// read while the arguments for remove are built, nothing is deleted then.
DeleteMode readMode(const JsonBody &body) {
  const QString mode = body.requiredString("mode");
  if (mode == QLatin1String("me"))
    return DeleteMode::ForMe;
  if (mode == QLatin1String("everyone"))
    return DeleteMode::ForEveryone;
  throw ApiError::badInput(QStringLiteral("mode must be me or everyone"));
}

QByteArray messageAnswer(const MessageRecord &m) {
  json::object o;
  o["message"] = messageJson(m);
  return jsonBytes(o);
}
} // namespace

void addMessageRoutes(ApiRouter &router, const ServerServices &s) {
  router.add("GET", "/messages/dialog", [s](const HttpExchange &x) {
    const QueryFields query(x.query);
    const auto limit = query.optionalInt("limit");
    const MessagePage page = s.messages.page(
        x.actor(query.requiredInt("me")), query.requiredInt("friend"), query.optionalInt("before_id"),
        int(std::clamp<qint64>(limit.value_or(MessageService::kDefaultPageSize), 0, MessageService::kMaxPageSize)));
    json::array messages;
    for (const MessageRecord &m : page.messages)
      messages.push_back(messageJson(m));
    json::object o;
    o["messages"] = std::move(messages);
    o["hasMore"] = page.hasMore;
    return HttpReply::json(jsonBytes(o));
  });

  router.add("GET", "/messages/pinned", [s](const HttpExchange &x) {
    const QueryFields query(x.query);
    const auto id = s.messages.pinnedMessageId(x.actor(query.requiredInt("me")), query.requiredInt("friend"));
    json::object o;
    // The key is present even with nothing pinned, then as null. Both branches are spelled as
    // json::value because an integer and nullptr share no common type.
    o["messageId"] = id ? json::value(*id) : json::value(nullptr);
    return HttpReply::json(jsonBytes(o));
  });

  router.add("POST", "/messages/send", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    SendMessageInput in;
    in.senderId = x.actor(body.requiredInt("senderUserId"));
    in.receiverId = body.requiredInt("receiverUserId");
    // Optional fields are passed on as read; this route does not check which combinations make a
    // valid text or voice message.
    in.text = body.optionalString("text");
    in.messageType = body.optionalString("messageType");
    in.voiceBase64 = body.optionalString("voiceBase64");
    in.voiceDurationMs = body.optionalInt("voiceDurationMs");
    return HttpReply::json(messageAnswer(s.messages.send(in)));
  });

  router.add("POST", "/messages/edit", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    return HttpReply::json(messageAnswer(
        s.messages.edit(body.requiredInt("messageId"), x.actor(body.requiredInt("senderUserId")), body.requiredString("text"))));
  });

  router.add("POST", "/messages/delete", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // A single id goes in as a one-element list, so both delete routes share the same service
    // call.
    s.messages.remove({body.requiredInt("messageId")}, x.actor(body.requiredInt("requesterUserId")), readMode(body));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/messages/delete-bulk", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.messages.remove(body.requiredIntArray("messageIds"), x.actor(body.requiredInt("requesterUserId")), readMode(body));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/messages/pin", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.messages.pin(body.requiredInt("messageId"), x.actor(body.requiredInt("requesterUserId")),
                   body.optionalBool("forBoth").value_or(false));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/messages/unpin", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.messages.unpin(x.actor(body.requiredInt("requesterUserId")), body.requiredInt("peerId"),
                     body.optionalBool("forBoth").value_or(false));
    return HttpReply::json(okJson());
  });
}
