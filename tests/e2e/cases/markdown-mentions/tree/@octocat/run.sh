# shellcheck disable=SC2086 # ok per @alice
echo $x
