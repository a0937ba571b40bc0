// The accounting-file library: read the client-dataset files the accounting program
// leaves (.100 agents, .220 organs and units, .240 item classes), binary or XML, and
// write the binary form.
#pragma once

#include "cds_dataset.h"
#include "cds_error.h"
#include "cds_field.h"
#include "cds_reader.h"
#include "cds_value.h"
#include "cds_writer.h"
