#include "convert/conversion_run.h"

int main() { return convert::RunConverterProgram(convert::kLsdConversion); }
