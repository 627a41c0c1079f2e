#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class ChatComposer;
class ChatDrafts;

// The composer's text is the open dialog's draft: every change is handed to the drafts, and a
// dialog's draft comes back into the field (cursor at the end) when the dialog opens. A message
// being edited is no draft: while editing, the draft stays what it was.
class ComposerDraft : public QObject {
  Q_OBJECT
public:
  // Without drafts nothing is kept. The account is not known yet.
  ComposerDraft(ChatDrafts *drafts, ChatComposer &composer, qint64 peerUserId);

  // The dialog now in the composer; its draft replaces the field. Nothing is kept for an
  // unknown account. When the account of the same dialog becomes known, text typed meanwhile
  // stays.
  void open(std::optional<qint64> ownUserId, qint64 peerUserId);

private:
  void keep();

  QPointer<ChatDrafts> m_drafts;
  ChatComposer &m_composer;
  std::optional<qint64> m_ownUserId;
  qint64 m_peerUserId;
};
