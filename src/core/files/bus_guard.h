// Reading a mapped file safely when it may shrink.
//
// A read of a mapped page that the file no longer holds (another program
// cut it short) raises SIGBUS, which would end the program.  Work run
// through GuardAgainstBusError instead stops there, and the caller reads
// the file the ordinary way from where it was.
#pragma once

namespace soramit {

// Runs work(context) on this thread.  Returns false when a read of a mapped
// byte in it raised SIGBUS: work then ended at that read, so it must touch
// nothing but mapped bytes and its own local state, and allocate nothing.
// A SIGBUS outside such work ends the program as it would have.
bool GuardAgainstBusError(void (*work)(void*), void* context);

}  // namespace soramit
