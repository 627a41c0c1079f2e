#include "update_required_screen_state.h"

#include "platform_services.h"

#include <QUrl>

UpdateRequiredScreenState::UpdateRequiredScreenState(const AppContext &context, QObject *parent)
    : QObject(parent), m_context(context) {}

void UpdateRequiredScreenState::openUpdatePage() {
  UrlLauncher *launcher = m_context.platform ? m_context.platform->urlLauncher.get() : nullptr;
  const QUrl url(m_context.settings.updateUrl, QUrl::StrictMode);
  if (!launcher || !url.isValid() || url.isEmpty())
    return;
  // Its result is of no interest: the notice stays either way.
  launcher->openUrl(url);
}
