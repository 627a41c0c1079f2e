#include "search_sample.h"

#include <QSet>
#include <algorithm>
#include <iterator>

namespace {
quint64 trigramKey(const uint *c) {
  return (quint64(c[0]) << 42) | (quint64(c[1]) << 21) | quint64(c[2]);
}

std::vector<int> intersection(const std::vector<int> &a, const std::vector<int> &b) {
  std::vector<int> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return both;
}
} // namespace

void SearchSample::reset(std::vector<Row> rows, qint64 users) {
  m_rows = std::move(rows);
  m_users = users;
  m_trigramRows.clear();
  for (int i = 0; i < int(m_rows.size()); ++i) {
    const QList<uint> text = m_rows[size_t(i)].searchText.toUcs4();
    for (qsizetype k = 0; k + 3 <= text.size(); ++k) {
      std::vector<int> &holders = m_trigramRows[trigramKey(text.data() + k)];
      if (holders.empty() || holders.back() != i)
        holders.push_back(i);
    }
  }
}

bool SearchSample::walkCheaper(qsizetype hits, int limit) const {
  if (m_rows.empty() || hits == 0)
    return false;
  // A walk reads about limit / share users in id order; an index hands over share × users, each
  // fetched on its own and then sorted, about ten times the cost of reading on to the next (as
  // measured on both engines).
  const double share = double(hits) / double(m_rows.size());
  return share * share * double(m_users) * 10 > limit;
}

SearchPlan SearchSample::plan(const QString &needle, int limit, SearchIndexTraits index) const {
  SearchPlan plan;
  plan.walkForPrefix = walkCheaper(std::count_if(m_rows.begin(), m_rows.end(),
                                                 [&](const Row &r) { return r.usernameLower.startsWith(needle); }),
                                   limit);
  const QList<uint> code = needle.toUcs4();
  if (code.size() < 3) {
    // No trigram index holds shorter pieces.
    plan.walkForText = true;
    return plan;
  }

  struct Trigram {
    qsizetype at;
    const std::vector<int> *rows;
  };
  static const std::vector<int> none;
  std::vector<Trigram> trigrams;
  QSet<quint64> seen;
  for (qsizetype k = 0; k + 3 <= code.size(); ++k) {
    const quint64 key = trigramKey(code.data() + k);
    if (seen.contains(key))
      continue;
    seen.insert(key);
    const auto found = m_trigramRows.constFind(key);
    trigrams.push_back({k, found == m_trigramRows.cend() ? &none : &found.value()});
  }
  std::stable_sort(trigrams.begin(), trigrams.end(),
                   [](const Trigram &a, const Trigram &b) { return a.rows->size() < b.rows->size(); });

  std::vector<int> holders = *trigrams.front().rows;
  for (size_t t = 1; t < trigrams.size() && !holders.empty(); ++t)
    holders = intersection(holders, *trigrams[t].rows);
  const qsizetype hits = std::count_if(holders.begin(), holders.end(),
                                       [&](int i) { return m_rows[size_t(i)].searchText.contains(needle); });
  if (!index.inIdOrder && walkCheaper(hits, limit)) {
    plan.walkForText = true;
    return plan;
  }
  if (index.wordTrigramsOnly) {
    // ASCII letters and digits are word characters in every locale.
    const auto inWord = [](uint c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    std::erase_if(trigrams, [&](const Trigram &t) {
      return !(inWord(code[t.at]) && inWord(code[t.at + 1]) && inWord(code[t.at + 2]));
    });
    if (trigrams.empty()) {
      // The index finds by the whole needle what trigrams it can.
      plan.pieces = {needle};
      return plan;
    }
  }

  // The rarest trigram, then each further one that leaves fewer sampled users.
  std::vector<qsizetype> chosen{trigrams.front().at};
  std::vector<int> left = *trigrams.front().rows;
  for (size_t t = 1; t < trigrams.size() && chosen.size() < size_t(kSearchIndexPieces); ++t) {
    const std::vector<int> &rows = *trigrams[t].rows;
    if (left.empty()) {
      // None sampled is left to tell apart: another rare trigram still narrows the lookup, cheaply.
      if (rows.size() * 64 <= m_rows.size())
        chosen.push_back(trigrams[t].at);
      continue;
    }
    std::vector<int> narrower = intersection(left, rows);
    if (narrower.size() < left.size()) {
      chosen.push_back(trigrams[t].at);
      left = std::move(narrower);
    }
  }
  if (left.size() * 16 > m_rows.size()) {
    // No few trigrams single out few users: the whole needle, every trigram of it.
    plan.pieces = {needle};
    return plan;
  }
  for (const qsizetype at : chosen)
    plan.pieces << QString::fromUcs4(reinterpret_cast<const char32_t *>(code.data() + at), 3);
  return plan;
}
