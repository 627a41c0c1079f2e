/*
 * Builds the settings in layers: environment values first, command-line arguments over them, then
 * checks and the default update address. One table ties each option to its variable and its field,
 * so both sources fill the same fields. Problems are returned as text in `error`, and the caller
 * has to look at it before using the rest.
 */
#include "app_settings.h"

#include "api_config.h"

#include <QRegularExpression>

namespace {
struct Option {
  const char *name;
  const char *envName;
  // A pointer to member, so one loop can write whichever field the row names.
  QString AppSettings::*field;
};

const Option kOptions[] = {
    {"--server", "ZENTREL_SERVER", &AppSettings::serverUrl},
    {"--profile", "ZENTREL_PROFILE", &AppSettings::profile},
    {"--update-url", "ZENTREL_UPDATE_URL", &AppSettings::updateUrl},
    {"--ca-file", "ZENTREL_CA_FILE", &AppSettings::caFile},
};
} // namespace

AppSettings AppSettings::parse(const QList<QByteArray> &utf8Arguments, const QProcessEnvironment &environment) {
  AppSettings settings;
  // Must come before the arguments, which overwrite these values. An unset variable leaves an
  // empty string.
  for (const Option &option : kOptions)
    settings.*option.field = environment.value(QString::fromLatin1(option.envName));

  for (qsizetype i = 0; i < utf8Arguments.size(); ++i) {
    const QString arg = QString::fromUtf8(utf8Arguments.at(i));
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      settings.help = true;
      continue;
    }
    bool known = false;
    for (const Option &option : kOptions) {
      const QString name = QString::fromLatin1(option.name);
      if (arg == name) {
        // An option at the very end has no value to take; parsing stops here, before the checks
        // and the default below.
        if (i + 1 >= utf8Arguments.size()) {
          settings.error = name + QStringLiteral(" needs a value");
          return settings;
        }
        // Advancing `i` consumes the value, so it is not read as an option itself: "--profile
        // --help" gives a profile named "--help".
        settings.*option.field = QString::fromUtf8(utf8Arguments.at(++i));
        known = true;
      } else if (arg.startsWith(name + QLatin1Char('='))) {
        // For "--profile=work" the name has 9 characters, so the value starts at index 10: "work".
        // "--profile=" gives an empty value, which also clears one from the environment.
        settings.*option.field = arg.mid(name.size() + 1);
        known = true;
      }
    }
    // Unknown arguments belong to the toolkit (-platform, -style …) and are left to it.
    Q_UNUSED(known);
  }

  // The checks run on the final values, so one from the environment is tested too and reported
  // under its option name. A later failure replaces an earlier message.
  if (!settings.serverUrl.isEmpty()) {
    const QString problem = ApiConfig::validateBaseUrl(settings.serverUrl);
    if (!problem.isEmpty())
      settings.error = QStringLiteral("--server: ") + problem;
  }
  if (!settings.caFile.isEmpty()) {
    QString problem;
    // Only whether anything was read matters here; the settings keep the path, not the
    // certificates.
    if (ApiConfig::readCaFile(settings.caFile, &problem).isEmpty())
      settings.error = QStringLiteral("--ca-file: ") + problem;
  }
  if (!settings.profile.isEmpty() && !isValidProfileName(settings.profile))
    settings.error = QStringLiteral("--profile: use letters, digits, '-' and '_' (at most 32)");
  // Filled in here, while an empty `serverUrl` stays empty and stands for the built-in address.
  if (settings.updateUrl.isEmpty())
    settings.updateUrl = QString::fromLatin1(kDefaultUpdateUrl);
  return settings;
}

// An empty name does not match, so parse() tests for the default profile before calling this.
bool AppSettings::isValidProfileName(const QString &name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
  return pattern.match(name).hasMatch();
}

QString AppSettings::usage() {
  return QStringLiteral(
      "Usage: zentrel [options]\n"
      "\n"
      "Options:\n"
      "  --server URL      messaging server address (env ZENTREL_SERVER; default %1)\n"
      "  --profile NAME    separate account and data, to run several side by side (env ZENTREL_PROFILE)\n"
      "  --update-url URL  page opened by the update notice (env ZENTREL_UPDATE_URL; default %2)\n"
      "  --ca-file FILE    also trust the certificate authorities in this PEM file, for an https server\n"
      "                    with a certificate of its own (env ZENTREL_CA_FILE)\n"
      "  --version         print the version and exit\n"
      "  --help            show this text\n")
      .arg(QString::fromLatin1(ApiConfig::kDefaultBaseUrl), QString::fromLatin1(kDefaultUpdateUrl));
}
