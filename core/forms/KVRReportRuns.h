// Report runs for the process server, shared by the report lists of the list
// and edit forms: the list's items for a form, the two rows that queue a run
// and the archive of a finished one.
#pragma once

#include <string>
#include <vector>

#include "core/web/Controls.h"

namespace kvr {

class TKVRUserSession;

// The icon of a finished run: only such an item downloads.
extern const char* const kReportIconDownload;
// The list's second group, where a descendant adds items of its own.
extern const char* const kReportGroupDownload;

// Appends the form's quick reports (group "Enviar Reporte") and today's runs
// of it (group "Descargar (Hoy)", newest first, captioned HH:MM:SS, iconed by
// status). With a record id only that record's runs are listed.
void AppendReportItems(TKVRUserSession& s, const std::string& formName, const std::string* recordId,
                       std::vector<web::ListItem>& items);
// The "Editor" group: "+Reportes" and "Actualizar Lista".
void AppendReportEditorItems(std::vector<web::ListItem>& items);

struct TReportRun {
  std::string ReportId;
  std::string RecordId;
  std::string ExtraFilter;
};
// Writes the process row of a run (Status 10) and, when the global queue
// opens, its queue row; a queue row that cannot be written leaves the run
// requested. Answers "OK", or the status of the process row that could not
// be written (then nothing was written).
std::string QueueReportRun(TKVRUserSession& s, const std::string& formName, const TReportRun& run);
// The Delivery_File archive of a run; empty when the run is unknown, has none
// or cannot be read.
std::string ReportRunArchive(TKVRUserSession& s, const std::string& processId);

}  // namespace kvr
