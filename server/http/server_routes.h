#pragma once

#include <QString>

class AddressRateLimit;
class ApiRouter;
class BackgroundWork;
class DialogService;
class MessageService;
class PresenceService;
class SessionService;
class UserService;

struct ServerServices {
  UserService &users;
  SessionService &sessions;
  PresenceService &presence;
  MessageService &messages;
  DialogService &dialogs;
  AddressRateLimit &accountCreations;
  BackgroundWork &background;
  QString minVersion;
};

// /version, /auth/*, /sessions/*, /presence/ping, /users/privacy
void addAccountRoutes(ApiRouter &router, const ServerServices &services);
// /users/by-id/*, /users/search, /users/check-username, /users/update-profile, avatars
void addUserRoutes(ApiRouter &router, const ServerServices &services);
// /messages/*
void addMessageRoutes(ApiRouter &router, const ServerServices &services);
// /dialogs*
void addDialogRoutes(ApiRouter &router, const ServerServices &services);

// {"ok": true}: the answer of requests whose answer the client does not read.
QByteArray okJson();
