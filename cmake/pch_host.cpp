// The one source of each shared precompiled header's host target (cmake/Quilvar.cmake): the
// header is made for it and reused by every target of its flavour.
