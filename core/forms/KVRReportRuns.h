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
  std::string ReportId;     // Parameters_1
  std::string RecordId;     // Parameters_2: the report's *currentid*
  std::string ExtraFilter;  // Parameters_5: the list's filter, the report's *filterquery*
  std::string RecordInfo;   // Parameters_3
  std::string VarsLine;     // Parameters_6 (empty: none given)
  std::string VarsText;     // Long_Parameters_0
};
// Writes the process row of a run (Status 10) and its row of the global
// queue, both or neither: a run without its queue row would wait for ever,
// since the process server finds runs through the queue. Answers "OK", or
// the status or error text of what could not be written.
std::string QueueReportRun(TKVRUserSession& s, const std::string& formName, const TReportRun& run);
// The Delivery_File archive of a run; empty when the run is unknown, has none
// or cannot be read.
std::string ReportRunArchive(TKVRUserSession& s, const std::string& processId);

}  // namespace kvr
