#include "composer_draft.h"

#include "chat_composer.h"
#include "chat_drafts.h"

ComposerDraft::ComposerDraft(ChatDrafts *drafts, ChatComposer &composer, qint64 peerUserId)
    : m_drafts(drafts), m_composer(composer), m_peerUserId(peerUserId) {
  connect(&composer, &ChatComposer::textChanged, this, &ComposerDraft::keep);
  // Leaving an edit (sent or cancelled) leaves the field as the draft again.
  connect(&composer, &ChatComposer::targetsChanged, this, &ComposerDraft::keep);
}

void ComposerDraft::open(std::optional<qint64> ownUserId, qint64 peerUserId) {
  const bool typedBeforeAccount = !m_ownUserId && peerUserId == m_peerUserId && !m_composer.text().isEmpty();
  // Unset first, so the field's old text is not kept for the new dialog on the way.
  m_ownUserId.reset();
  m_peerUserId = peerUserId;
  if (!typedBeforeAccount)
    m_composer.restoreText(m_drafts && ownUserId ? m_drafts->text(*ownUserId, peerUserId) : QString());
  m_ownUserId = ownUserId;
  if (typedBeforeAccount)
    keep();
}

void ComposerDraft::keep() {
  if (!m_drafts || !m_ownUserId || m_composer.mode() == ChatComposer::Mode::Editing)
    return;
  m_drafts->setText(*m_ownUserId, m_peerUserId, m_composer.text());
}
