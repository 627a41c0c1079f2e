#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

class ChatsDesktopFrame;
class ChatsListState;

// The user search of the dialog list: every change of the search text asks the server (no
// debounce; answers are shown in the order they arrive), an empty text leaves search mode, and
// on desktop a list expanded only for the search collapses again when the search ends unused.
class ChatsSearch : public QObject {
  Q_OBJECT

public:
  ChatsSearch(ChatsListState *list, ChatsDesktopFrame *frame, QObject *parent = nullptr);

  void setSearchText(const QString &text);
  bool searchFocused() const { return m_focused; }
  void setSearchFocused(bool focused);

  QCoro::Task<> onSearchChanged();
  void handleSearchFocusChanged();

private:
  ChatsListState *m_list;
  ChatsDesktopFrame *m_frame;
  bool m_focused = false;
};
