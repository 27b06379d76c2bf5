# The change joins two functions into one: the #[allow] over the first now
# covers the body of the second, which was outside it.
git init -q -b main
cat >lib.rs <<'RS'
#[allow(clippy::too_many_lines)]
fn first() {
    step_one();
}

fn second() {
    step_two();
}
RS
git add lib.rs
git commit -q -m base
cat >lib.rs <<'RS'
#[allow(clippy::too_many_lines)]
fn first() {
    step_one();

    step_two();
}
RS
