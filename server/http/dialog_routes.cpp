/*
 * Registers the dialog routes on the router: listing, deleting, clearing, pinning, unpinning and
 * reordering. Each handler reads its fields, passes the acting user's id through x.actor, which
 * decides whether the caller may act for it, and hands the result to one s.dialogs call. The other
 * party's id goes on as sent. The listing answers with a JSON array, the changes with a plain
 * okJson.
 */
#include "api_router.h"
#include "dialog_service.h"
#include "presence_service.h"
#include "request_fields.h"
#include "server_routes.h"
#include "wire_json.h"

#include <boost/json/value.hpp>

namespace json = boost::json;

void addDialogRoutes(ApiRouter &router, const ServerServices &s) {
  router.add("GET", "/dialogs", [s](const HttpExchange &x) {
    const qint64 me = x.actor(QueryFields(x.query).requiredInt("me"));
    json::array dialogs;
    // Presence is looked up per entry with me as the viewer, so the same peer can be shown
    // differently to different users.
    for (const DialogEntryRecord &entry : s.dialogs.list(me))
      dialogs.push_back(dialogEntryJson(entry, s.presence.viewFor(entry.peer, me)));
    json::object o;
    o["dialogs"] = std::move(dialogs);
    return HttpReply::json(jsonBytes(o));
  });

  router.add("POST", "/dialogs/delete", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    // A missing forBoth counts as false, so touching the other side's dialog has to be asked for.
    s.dialogs.remove(x.actor(body.requiredInt("requesterUserId")), body.requiredInt("dialogUserId"),
                     body.optionalBool("forBoth").value_or(false));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/dialogs/clear", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.dialogs.clear(x.actor(body.requiredInt("requesterUserId")), body.requiredInt("dialogUserId"),
                    body.optionalBool("forBoth").value_or(false));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/dialogs/pin", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.dialogs.pin(x.actor(body.requiredInt("userId")), body.requiredInt("dialogUserId"));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/dialogs/unpin", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.dialogs.unpin(x.actor(body.requiredInt("userId")), body.requiredInt("dialogUserId"));
    return HttpReply::json(okJson());
  });

  router.add("POST", "/dialogs/reorder-pins", [s](const HttpExchange &x) {
    const JsonBody body = JsonBody::parse(x.body);
    s.dialogs.reorderPins(x.actor(body.requiredInt("userId")), body.requiredIntArray("orderedDialogUserIds"));
    return HttpReply::json(okJson());
  });
}
