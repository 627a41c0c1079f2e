#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "sql_dialect.h"

// How the user search reads its rows for one needle. Each way finds exactly the same rows (the
// needle still decides every one); they differ in how many they read on the way.
struct SearchPlan {
  // Usernames that begin with the needle: read users in id order until enough are found (a
  // common prefix), rather than take every holder from the username index and sort them.
  bool walkForPrefix = false;
  // Names that hold the needle: read users in id order until enough are found, rather than look
  // them up in the trigram index by `pieces`.
  bool walkForText = false;
  // Substrings of the needle that every match holds and few other users do.
  QStringList pieces;
};

// A small random sample of the users' usernames and search texts, from which the search tells a
// common needle from a rare one and the needle's rare trigrams from its common ones. A trigram
// index answers a needle by intersecting the rows of all its trigrams: one shared by every user
// costs a pass over every row even when the needle itself is rare, so the search looks up only
// the trigrams that single out few users. The sample only guides: a stale one costs time, never
// answers.
class SearchSample {
public:
  struct Row {
    QString usernameLower;
    QString searchText;
  };
  static constexpr int kRows = 1024;

  // `rows` drawn at random from about `users` users.
  void reset(std::vector<Row> rows, qint64 users);
  SearchPlan plan(const QString &needle, int limit, SearchIndexTraits index) const;

private:
  // Whether reading users in id order until `limit` are found is cheaper than taking every
  // match through an index, when `hits` of the sample's rows match.
  bool walkCheaper(qsizetype hits, int limit) const;

  std::vector<Row> m_rows;
  qint64 m_users = 0;
  // Each trigram of the sample's texts: the rows holding it, ascending.
  QHash<quint64, std::vector<int>> m_trigramRows;
};
