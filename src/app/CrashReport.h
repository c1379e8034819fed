// Crash reports: a fatal signal or an uncaught exception writes a report
// (title, report address, cause, backtrace) into the configuration directory.
// Nothing is sent anywhere; the user may pass the file on to the address.
#pragma once

#include <string>

namespace CrashReport {

constexpr const char *DefaultReportAddress = "support@quorel.example";

// Installs the handlers; reports go into reportDir (trailing '/' optional).
void Install(const std::string &reportDir);
void Uninstall();

void SetTitle(const std::string &title);
void SetReportAddress(const std::string &address);
std::string Title();
std::string ReportAddress();

// Name of the file the next report is written to.
std::string ReportFileName();

}  // namespace CrashReport
