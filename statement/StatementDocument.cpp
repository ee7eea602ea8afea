#include "statement/StatementDocument.h"
