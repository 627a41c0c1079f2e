/*
 * Keeps a stack of pages and exposes it as a list model, one row per page with the top page last.
 * go() replaces the whole stack, while push() and pushPage() add a page and return a task that
 * finishes when that page is closed. Both ways of removing pages take the rows out of the model
 * first and pass the pages to discard() afterwards, so views go before the states they show.
 */
#include "app_router.h"

#include "unknown_route_state.h"

#include "await_signal.h"

// Signals that a pushed page has been closed.
class PageClosedSignal : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
signals:
  void closed();
};

// The closed signal is set only for pushed pages, and pop() relies on that to tell them from a
// page opened by go(). The state is a guarded pointer, so one deleted elsewhere reads as null.
struct AppRouter::Page {
  QString path;
  QUrl view;
  QPointer<QObject> state;
  std::unique_ptr<PageClosedSignal> closed;
};

AppRouter::AppRouter(QObject *parent) : QAbstractListModel(parent) {}

AppRouter::~AppRouter() {
  for (auto &page : m_pages)
    delete page->state.data();
}

void AppRouter::addRoute(const QString &path, const QUrl &view, StateFactory factory) {
  // Registering a path again replaces its earlier route.
  m_routes.insert(path, Route{view, std::move(factory)});
}

std::unique_ptr<AppRouter::Page> AppRouter::makePage(const QString &path, const QVariant &value) {
  auto page = std::make_unique<Page>();
  page->path = path;
  const auto route = m_routes.constFind(path);
  if (route == m_routes.constEnd()) {
    page->view = QUrl(QString::fromLatin1(kUnknownRouteView));
    page->state = new UnknownRouteState(path);
  } else {
    page->view = route->view;
    page->state = route->factory(value);
  }
  // Without a QObject parent the state has the router as its one owner; a parent set by the
  // factory could otherwise delete it too.
  if (page->state)
    page->state->setParent(nullptr);
  return page;
}

void AppRouter::discard(std::unique_ptr<Page> page) {
  // The view of the page is already gone; deferring the deletion keeps a state whose own
  // method started this navigation alive until that method has returned.
  if (page->state)
    page->state->deleteLater();
  // Resumes the coroutine waiting in pushMade(), so callers reach this after the model and
  // currentPath are up to date.
  if (page->closed)
    emit page->closed->closed();
}

void AppRouter::go(const QString &path, const QVariant &value) {
  auto page = makePage(path, value);
  std::vector<std::unique_ptr<Page>> old;
  // An empty stack has no rows to announce; the last row would come out as -1.
  if (!m_pages.empty()) {
    beginRemoveRows({}, 0, int(m_pages.size()) - 1);
    // The old pages stay alive in a local vector until their rows are gone and the new page is
    // current.
    old.swap(m_pages);
    endRemoveRows();
  }
  beginInsertRows({}, 0, 0);
  m_pages.push_back(std::move(page));
  endInsertRows();
  emit currentPathChanged();
  for (auto &p : old)
    discard(std::move(p));
}

QCoro::Task<> AppRouter::push(const QString &path) {
  return pushMade(makePage(path, {}));
}

QCoro::Task<> AppRouter::pushPage(QUrl view, QObject *state) {
  auto page = std::make_unique<Page>();
  page->view = std::move(view);
  page->state = state;
  if (state)
    state->setParent(nullptr);
  return pushMade(std::move(page));
}

// The page is taken by value so that the coroutine owns it across its start. QCoro tasks run at
// once up to their first suspension, so the row is in place when push() returns, even if the task
// is not awaited.
QCoro::Task<> AppRouter::pushMade(std::unique_ptr<Page> page) {
  page->closed = std::make_unique<PageClosedSignal>();
  // Taken before the page moves into the stack, since the local pointer is empty afterwards.
  QPointer<PageClosedSignal> closed = page->closed.get();
  const int row = int(m_pages.size());
  beginInsertRows({}, row, row);
  m_pages.push_back(std::move(page));
  endInsertRows();
  emit currentPathChanged();
  // Discarding the page emits `closed` (or destroys the signal object) and so resumes here.
  co_await awaitSignal(closed.data(), &PageClosedSignal::closed);
}

void AppRouter::pop() {
  // The depth test keeps the last remaining page even if it was pushed; the signal test keeps a
  // page that go() opened.
  if (m_pages.size() < 2 || !m_pages.back()->closed)
    return;
  const int row = int(m_pages.size()) - 1;
  beginRemoveRows({}, row, row);
  auto page = std::move(m_pages.back());
  m_pages.pop_back();
  endRemoveRows();
  emit currentPathChanged();
  discard(std::move(page));
}

QString AppRouter::currentPath() const { return m_pages.empty() ? QString() : m_pages.back()->path; }

QObject *AppRouter::currentState() const { return m_pages.empty() ? nullptr : m_pages.back()->state.data(); }

// The model is flat: a valid parent is a page, which has no children.
int AppRouter::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_pages.size()); }

QVariant AppRouter::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(m_pages.size()))
    return {};
  const Page &page = *m_pages.at(size_t(index.row()));
  switch (role) {
  case ViewUrlRole:
    return page.view;
  case PageStateRole:
    return QVariant::fromValue(page.state.data());
  case PathRole:
    return page.path;
  default:
    return {};
  }
}

QHash<int, QByteArray> AppRouter::roleNames() const {
  return {{ViewUrlRole, "viewUrl"}, {PageStateRole, "pageState"}, {PathRole, "path"}};
}

#include "app_router.moc"
