#pragma once

#include "cli/cli_options.h"

#include <QJsonObject>
#include <QString>

// The commands of vq410-cli, one file each; each returns its exit status.
namespace vq::cli {

int runState(const CliOptions& options);
int runCapture(const CliOptions& options);
int runMeasure(const CliOptions& options);
int runSend(const CliOptions& options);
int runRecord(const CliOptions& options);
int runExport(const CliOptions& options);

// A result on standard output: the text as it stands, or one JSON object and a line end.
void printText(const QString& text);
void printJson(const QJsonObject& object);

}  // namespace vq::cli
