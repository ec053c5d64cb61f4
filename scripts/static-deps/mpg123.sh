# The MP3 decoder: libmpg123 alone, without output modules or network code.
SOURCE=mpg123
VERSION_OF=libmpg123-dev

recipe_build() {
    ./configure --disable-shared --enable-static --with-pic --disable-modules --disable-network \
        --with-audio=dummy --with-default-audio=dummy --with-cpu=x86-64
    make -j"$JOBS" src/libmpg123/libmpg123.la
    cp src/libmpg123/.libs/libmpg123.a "$PREFIX/lib/"
    cp src/libmpg123/mpg123.h src/libmpg123/fmt123.h "$PREFIX/include/"
    cp COPYING "$PREFIX/licenses/mpg123-COPYING"
    cp AUTHORS "$PREFIX/licenses/mpg123-AUTHORS"
}
