#pragma once

class AppRouter;
struct AppContext;

// The route table: "/", "/create", "/restore", "/home", "/profile", "/complete-profile",
// "/update-required", each registered as its screen exists.
void registerRoutes(AppRouter &router, const AppContext &context);
