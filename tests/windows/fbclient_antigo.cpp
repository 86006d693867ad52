// Stands for a Firebird 2.5 client: its C interface, no OO entry point.
extern "C" __declspec(dllexport) long isc_attach_database() { return 0; }
