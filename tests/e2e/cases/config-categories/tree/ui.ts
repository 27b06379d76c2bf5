// @ts-expect-error the types lag
f();
