#include "welcome_screen_state.h"

#include "navigator.h"

WelcomeScreenState::WelcomeScreenState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context) {}

void WelcomeScreenState::createAccount() { m_context.navigator->go(QStringLiteral("/create")); }

void WelcomeScreenState::signIn() { m_context.navigator->go(QStringLiteral("/restore")); }
