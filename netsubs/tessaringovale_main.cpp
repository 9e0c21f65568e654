#include "netsubs/netsub_file.h"

int main() {
  netsubs::EnsureNetSubFile();
  return 0;
}
