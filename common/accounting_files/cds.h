// The accounting-file library: read the client-dataset files the accounting program
// leaves (.100 agents, .220 organs and units, .240 item classes), binary or XML, and
// write the binary form.
#pragma once

#include "accounting_files/cds_dataset.h"
#include "accounting_files/cds_error.h"
#include "accounting_files/cds_field.h"
#include "accounting_files/cds_reader.h"
#include "accounting_files/cds_value.h"
#include "accounting_files/cds_writer.h"
