#pragma once

#include <QString>

// The Russian plural form for n: "one" for 1, 21, 101…, "few" for 2–4, 22–24…, "many" otherwise.
// Remainders are taken as non-negative, so negative counts follow the same rule.
inline QString russianPlural(qint64 n, const QString &one, const QString &few, const QString &many) {
  const qint64 a = ((n % 10) + 10) % 10;
  const qint64 b = ((n % 100) + 100) % 100;
  if (a == 1 && b != 11)
    return one;
  if (a >= 2 && a <= 4 && !(b >= 10 && b <= 19))
    return few;
  return many;
}
