# The speech synthesiser of the "Local" service: Flite with its US English
# lexicon and voices, without audio output (the plug-in plays the samples).
SOURCE=flite
VERSION_OF=libflite1

recipe_build() {
    ./configure --prefix="$PREFIX" --disable-shared --with-audio=none
    # The libraries build in dependency order, one folder at a time.
    make
    local built=(build/*/lib)
    cp "${built[0]}"/libflite*.a "$PREFIX/lib/"
    mkdir -p "$PREFIX/include/flite"
    cp include/*.h lang/usenglish/usenglish.h lang/cmulex/cmu_lex.h "$PREFIX/include/flite/"
    cp COPYING "$PREFIX/licenses/flite-COPYING"
}
